/*
 * Initialises the ad service at start and shows a named placement on request.
 */
#include "monetisation/interstitial_ads_script.hpp"

#include "platform/ads/ad_service.hpp"
#include "platform/core/engine.hpp"

namespace tarmac {

void InterstitialAdsScript::describe(Schema<InterstitialAdsScript>& s) {
    s.field("gameId", &InterstitialAdsScript::gameId)
        .field("testMode", &InterstitialAdsScript::testMode)
        .field("placementId", &InterstitialAdsScript::placementId)
        .op("Showfullscreenadd", &InterstitialAdsScript::Showfullscreenadd);
}

// The build's identifier is the starting value; gameId is also a schema field, so a scene can
// supply another.
InterstitialAdsScript::InterstitialAdsScript() : gameId(configured_game_id()) {}

void InterstitialAdsScript::start() {
    engine().ads().initialize(gameId, testMode);
}

void InterstitialAdsScript::Showfullscreenadd() {
    // Names its placement, unlike adcall, which shows the service's default one.
    engine().ads().show(placementId);
}

} // namespace tarmac

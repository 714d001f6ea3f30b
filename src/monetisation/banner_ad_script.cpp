#include "monetisation/banner_ad_script.hpp"

#include "platform/ads/ad_service.hpp"
#include "platform/core/engine.hpp"

namespace tarmac {

void BannerAdScript::describe(Schema<BannerAdScript>& s) {
    s.field("gameId", &BannerAdScript::gameId)
        .field("placementId", &BannerAdScript::placementId)
        .field("testMode", &BannerAdScript::testMode);
}

BannerAdScript::BannerAdScript() : gameId(configured_game_id()) {}

void BannerAdScript::start() {
    AdService& ads = engine().ads();
    ads.initialize(gameId, testMode);
    // Its first step runs now: a banner that is ready already is shown before it is placed.
    engine().start_routine(*this, ShowBannerWhenReady());
    ads.set_banner_position(BannerPosition::bottom_center);
}

Routine BannerAdScript::ShowBannerWhenReady() {
    for (;;) {
        AdService& ads = engine().ads();
        if (ads.is_ready(placementId)) {
            ads.show_banner(placementId);
            co_return;
        }
        co_await wait_world_seconds(0.5f);
    }
}

} // namespace tarmac

/*
 * Ties a button to a rewarded advert. At start it takes the button from its own object, subscribes
 * to the ad service and asks it to initialise. From then on a ready report for its placement makes
 * the button pressable, a press asks for a show, and the finish report decides whether coins are
 * credited.
 */
#include "monetisation/rewarded_ads_script.hpp"

#include "flow/wallet.hpp"
#include "platform/core/engine.hpp"

namespace tarmac {

void RewardedAdsScript::describe(Schema<RewardedAdsScript>& s) {
    s.state("gameId", &RewardedAdsScript::gameId)
        .field("myButton", &RewardedAdsScript::myButton)
        .field("myPlacementId", &RewardedAdsScript::myPlacementId)
        .private_op("ShowRewardedVideo", &RewardedAdsScript::ShowRewardedVideo);
}

RewardedAdsScript::RewardedAdsScript() : gameId(configured_game_id()) {}

void RewardedAdsScript::start() {
    AdService& ads = engine().ads();
    myButton = game_object().get_component<Button>();
    // Asked before this component initialises the service: true only when an earlier scene's
    // ad components had it initialised and the video loaded.
    const bool ready = ads.is_ready(myPlacementId);
    if (!myButton) throw ConfigError("no Button on its object");
    // A ready report goes out once, to the listeners known at that moment, so a placement loaded
    // earlier has to be picked up from the query.
    myButton->interactable = ready;
    myButton->add_listener([self = Ref<RewardedAdsScript>(this)] { self->ShowRewardedVideo(); });
    // Subscribed before the initialise call, so this component is already listed when the
    // resulting reports are posted.
    ads.add_listener(*this, *this);
    ads.initialize(gameId, true);
}

void RewardedAdsScript::ShowRewardedVideo() {
    engine().ads().show(myPlacementId);
}

void RewardedAdsScript::on_ad_ready(const std::string& placement) {
    if (placement == myPlacementId) myButton->interactable = true;
}

void RewardedAdsScript::on_ad_finished(const std::string&, ShowResult result) {
    switch (result) {
    case ShowResult::failed:
        engine().log().warning("The ad did not finish due to an error.");
        break;
    case ShowResult::skipped:
        break;
    case ShowResult::finished:
        credit(engine().prefs(), reward);
        engine().log().plain("get 10 coin");
        break;
    }
}

} // namespace tarmac

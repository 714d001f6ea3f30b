#pragma once

#include "platform/ads/ad_service.hpp"
#include "platform/core/schema.hpp"
#include "platform/ui/widgets.hpp"

#include <string>

namespace tarmac {

// Drives the button that offers a rewarded video: pressable once the placement is ready, a
// press shows the video, and a video watched to the end pays 10 coins.
class RewardedAdsScript : public Component, public AdListener {
  public:
    static void describe(Schema<RewardedAdsScript>& s);
    static constexpr std::int32_t reward = 10; // coins a finished video pays

    Ref<Button> myButton; // replaced at start by the button on this object
    std::string myPlacementId = "rewardedVideo";

    RewardedAdsScript();
    void start() override;
    // What the button's click does; no readiness test.
    void ShowRewardedVideo();

    void on_ad_ready(const std::string& placement) override;
    void on_ad_error(const std::string&) override {}
    void on_ad_started(const std::string&) override {}
    // Whatever the placement: a failed show warns, a finished one pays.
    void on_ad_finished(const std::string& placement, ShowResult result) override;

  private:
    std::string gameId; // the network's identifier of the game (from the build); not a setting
};

} // namespace tarmac

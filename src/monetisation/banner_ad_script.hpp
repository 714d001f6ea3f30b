#pragma once

#include "platform/core/routine.hpp"
#include "platform/core/schema.hpp"

#include <string>

namespace tarmac {

// Initialises the ad service, shows the banner once its placement is ready and stands it at
// the bottom centre. Nothing ever hides it.
class BannerAdScript : public Component {
  public:
    static void describe(Schema<BannerAdScript>& s);

    std::string gameId; // the network's identifier of the game (from the build)
    std::string placementId = "Banner";
    bool testMode = true;

    BannerAdScript();
    void start() override;

  private:
    // Polls readiness every 0.5 s of world time; never asks whether the service is initialised.
    Routine ShowBannerWhenReady();
};

} // namespace tarmac

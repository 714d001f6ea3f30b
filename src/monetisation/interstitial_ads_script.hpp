#pragma once

#include "platform/core/schema.hpp"

#include <string>

namespace tarmac {

// Initialises the ad service when its scene starts; Showfullscreenadd, bound to a button,
// shows the full-screen placement. It neither asks for readiness nor looks at the outcome.
class InterstitialAdsScript : public Component {
  public:
    static void describe(Schema<InterstitialAdsScript>& s);

    std::string gameId; // the network's identifier of the game (from the build)
    bool testMode = true;
    std::string placementId = "fullpic";

    InterstitialAdsScript();
    void start() override;
    void Showfullscreenadd();
};

} // namespace tarmac

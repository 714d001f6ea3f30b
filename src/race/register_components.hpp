#pragma once

#include "platform/core/schema.hpp"

namespace tarmac {

// The race's components: Pausemanu, countdown, winmenuScript, Vechicallist, Gamemanegar,
// TargetFrameRate, KartLap, the fourteen position gates, Winmanu, Showfinishpoint, collision,
// Backbutton and RideWithPlayer.
void register_race_components(ComponentRegistry& registry);

} // namespace tarmac

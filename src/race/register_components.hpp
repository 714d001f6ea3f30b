#pragma once

#include "platform/core/schema.hpp"

namespace tarmac {

// The race's components: Pausemanu, countdown, winmenuScript, Vechicallist, Gamemanegar,
// TargetFrameRate and KartLap.
void register_race_components(ComponentRegistry& registry);

} // namespace tarmac

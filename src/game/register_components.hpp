#pragma once

#include "platform/core/schema.hpp"

namespace tarmac {

// Every component class of the game, folder by folder (the platform's own, such as the UI's,
// are registered by the platform).
void register_game_components(ComponentRegistry& registry);

} // namespace tarmac

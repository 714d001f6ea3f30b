#pragma once

#include "platform/core/schema.hpp"

namespace tarmac {

void register_flow_components(ComponentRegistry& registry);
void register_race_components(ComponentRegistry& registry);
void register_driving_components(ComponentRegistry& registry);
void register_progression_components(ComponentRegistry& registry);
void register_monetisation_components(ComponentRegistry& registry);

// Every component class of the game and of the platform it builds on.
void register_game_components(ComponentRegistry& registry);

} // namespace tarmac

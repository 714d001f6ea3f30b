#pragma once

#include "platform/core/schema.hpp"

namespace tarmac {

// The level select and the showroom: LevelLoder and rotatecar.
void register_progression_components(ComponentRegistry& registry);

} // namespace tarmac

#pragma once

#include "platform/core/schema.hpp"

namespace tarmac {

// The driving components: the car's input, the pedals and steering, lights, cameras, minimap.
void register_driving_components(ComponentRegistry& registry);

} // namespace tarmac

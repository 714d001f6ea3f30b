#pragma once

#include "platform/core/schema.hpp"

namespace tarmac {

// UiRect, Label, Image, Button, Slider and OnScreenControls.
void register_ui_components(ComponentRegistry& registry);

} // namespace tarmac

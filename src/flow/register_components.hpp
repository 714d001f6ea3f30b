#pragma once

#include "platform/core/schema.hpp"

namespace tarmac {

// The menus' components: firstmenuscreen, backscript, gameovermenu and SoundToggle.
void register_flow_components(ComponentRegistry& registry);

} // namespace tarmac

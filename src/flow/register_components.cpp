/*
 * Registers the menu components with the registry it is given, each under a string that has to be
 * kept in step by hand.
 */
#include "flow/register_components.hpp"

#include "flow/graphics_toggle.hpp"
#include "flow/navigation.hpp"
#include "flow/sound_toggle.hpp"

namespace tarmac {

void register_flow_components(ComponentRegistry& registry) {
    registry.add<firstmenuscreen>("firstmenuscreen");
    registry.add<backscript>("backscript");
    registry.add<gameovermenu>("gameovermenu");
    registry.add<SoundToggle>("SoundToggle");
    registry.add<GraphicsToggle>("GraphicsToggle");
}

} // namespace tarmac

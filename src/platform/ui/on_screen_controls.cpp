/*
 * Decides whether an object's on-screen controls step aside by asking the engine's input on each
 * call, with no state kept here.
 */
#include "platform/ui/on_screen_controls.hpp"

#include "platform/core/engine.hpp"
#include "platform/input/input.hpp"

namespace tarmac {

bool OnScreenControls::hidden() const {
    return engine().input().gamepad_connected();
}

bool hidden_by_gamepad(const GameObject& object) {
    const OnScreenControls* controls = object.get_component<OnScreenControls>();
    return controls && controls->hidden();
}

} // namespace tarmac

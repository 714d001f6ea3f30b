/*
 * Turns the held state of two pedals into presses and releases of the scene's on-screen buttons,
 * by comparing it with the state of the update before. The key helpers give the held state;
 * update() acts on a change alone.
 */
#include "platform/app/driving_controls.hpp"

#include "platform/core/engine.hpp"
#include "platform/core/game_module.hpp"
#include "platform/input/input.hpp"
#include "platform/ui/ui_system.hpp"

namespace tarmac {
namespace {

void press(const GameModule& module, Engine& engine, UiSystem& ui, Pedal pedal, int finger,
           bool down) {
    if (down) {
        if (GameObject* button = module.pedal_button(engine, pedal))
            ui.pointer_down(finger, *button);
    } else {
        ui.pointer_up(finger, nullptr); // a release, not a click
    }
}

} // namespace

void PedalKeys::update(const GameModule& module, Engine& engine, UiSystem& ui, bool forward,
                       bool back) {
    // After reset() a pedal still held counts as a fresh press at the next update.
    if (forward != m_forward) press(module, engine, ui, Pedal::forward, forward_finger, forward);
    if (back != m_back) press(module, engine, ui, Pedal::back, back_finger, back);
    m_forward = forward;
    m_back = back;
}

bool PedalKeys::forward_keys(const Input& input) {
    return input.key("w") || input.key("up");
}
bool PedalKeys::back_keys(const Input& input) {
    return input.key("s") || input.key("down");
}

} // namespace tarmac

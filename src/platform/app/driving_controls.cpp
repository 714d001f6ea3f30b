/*
 * Lets other inputs act through the game's own objects. Pausing looks up a class and its operation
 * by name and calls it on the scene's component, while pedals become pointer events on named
 * buttons.
 */
#include "platform/app/driving_controls.hpp"

#include "platform/core/engine.hpp"
#include "platform/core/schema.hpp"
#include "platform/input/input.hpp"
#include "platform/ui/ui_system.hpp"

namespace tarmac {

bool pause_level(Engine& engine) {
    const ClassInfo* pause_menu = engine.registry().find("Pausemanu");
    if (!pause_menu) return false;
    const OpInfo* pause = pause_menu->op("Pause");
    Component* menu = engine.scene().first_component(*pause_menu);
    if (!menu || !pause) return false;
    engine.call(*menu, *pause, 0);
    return true;
}

namespace {

void press(UiSystem& ui, Scene& scene, const char* name, int finger, bool down) {
    if (down) {
        if (GameObject* button = scene.find(name)) ui.pointer_down(finger, *button);
    } else {
        // The release goes by finger number alone, so the two pedals need different fingers to be
        // held and let go independently.
        ui.pointer_up(finger, nullptr); // a release, not a click
    }
}

} // namespace

void PedalKeys::update(Engine& engine, UiSystem& ui, bool forward, bool back) {
    Scene& scene = engine.scene();
    // Only a change sends an event: a key held for ten frames gives one press, and letting go
    // gives one release.
    if (forward != m_forward) press(ui, scene, "Forward", forward_finger, forward);
    if (back != m_back) press(ui, scene, "BackWard", back_finger, back);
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

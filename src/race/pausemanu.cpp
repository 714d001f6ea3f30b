/*
 * Shows or hides the pause panel and sets the engine's time scale with it: 0 behind the panel, 1
 * once it is gone.
 */
#include "race/pausemanu.hpp"

#include "flow/scene_catalogue.hpp"
#include "platform/core/engine.hpp"

namespace tarmac {

void Pausemanu::describe(Schema<Pausemanu>& s) {
    s.field("PauseManuUI", &Pausemanu::PauseManuUI)
        .op("pauseButton", &Pausemanu::pauseButton)
        .op("Pause", &Pausemanu::Pause)
        .op("Resume", &Pausemanu::Resume)
        .op("manu", &Pausemanu::manu)
        .op("quuit", &Pausemanu::quuit);
}

void Pausemanu::pauseButton() {
    PauseManuUI->set_active(true);
    engine().set_time_scale(0.0f);
}

void Pausemanu::Pause() {
    pauseButton();
}

void Pausemanu::Resume() {
    PauseManuUI->set_active(false);
    // Sets 1 outright, not the scale that was in force before the pause.
    engine().set_time_scale(1.0f);
}

void Pausemanu::manu() {
    PauseManuUI->set_active(false);
    // A scene load keeps the time scale, so without this the main menu would open frozen.
    engine().set_time_scale(1.0f);
    engine().load_scene(scenes::main_menu);
}

void Pausemanu::quuit() {
    engine().log().plain("Quit game...");
    engine().quit();
}

} // namespace tarmac

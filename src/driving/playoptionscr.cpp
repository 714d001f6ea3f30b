/*
 * Leaving here means loading the main menu scene: the operation logs its line, and the engine is
 * not told to quit.
 */
#include "driving/playoptionscr.hpp"

#include "flow/scene_catalogue.hpp"
#include "platform/core/engine.hpp"

namespace tarmac {

void playoptionscr::describe(Schema<playoptionscr>& s) {
    s.op("back", &playoptionscr::back);
}

void playoptionscr::back() {
    engine().log().plain("Quit Game");
    engine().load_scene(scenes::main_menu);
}

} // namespace tarmac

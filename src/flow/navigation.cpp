/*
 * Menu operations that either load a scene by its build index or log a line and quit the engine.
 * They keep no state and pass nothing on to the scene they load.
 */
#include "flow/navigation.hpp"

#include "flow/scene_catalogue.hpp"
#include "platform/core/engine.hpp"

namespace tarmac {

// The operation names are plain strings, so renaming a method here does not change the name a
// caller has to use.
void firstmenuscreen::describe(Schema<firstmenuscreen>& s) {
    s.op("playgame", &firstmenuscreen::playgame)
        .op("carOption", &firstmenuscreen::carOption)
        .op("exitt", &firstmenuscreen::exitt);
}

void firstmenuscreen::playgame() {
    engine().load_scene(scenes::level_select);
}
void firstmenuscreen::carOption() {
    engine().load_scene(scenes::showroom);
}
void firstmenuscreen::exitt() {
    engine().log().plain("Quit Game");
    engine().quit();
}

void backscript::describe(Schema<backscript>& s) {
    s.op("back", &backscript::back);
}
void backscript::back() {
    engine().load_scene(scenes::main_menu);
}

void gameovermenu::describe(Schema<gameovermenu>& s) {
    s.op("Restart", &gameovermenu::Restart).op("QuitGame", &gameovermenu::QuitGame);
}

void gameovermenu::Restart() {
    engine().load_scene(scenes::main_menu);
}
void gameovermenu::QuitGame() {
    engine().log().plain("Quit Game");
    engine().quit();
}

} // namespace tarmac

/*
 * Turns the ops of the win panel into scene changes: six of them ask for level select, and back
 * asks for the main menu.
 */
#include "race/winmenu_script.hpp"

#include "flow/scene_catalogue.hpp"
#include "platform/core/engine.hpp"

namespace tarmac {

void winmenuScript::describe(Schema<winmenuScript>& s) {
    s.field("coinwin", &winmenuScript::coinwin)
        .field("text", &winmenuScript::text)
        .op("after1open2", &winmenuScript::after1open2)
        .op("after2open3", &winmenuScript::after2open3)
        .op("after3open4", &winmenuScript::after3open4)
        .op("after4open5", &winmenuScript::after4open5)
        .op("after5open6", &winmenuScript::after5open6)
        .op("Allopen", &winmenuScript::Allopen)
        .op("back", &winmenuScript::back);
}

// The numbers in the op names select nothing: this one and the five after it make the same
// request.
void winmenuScript::after1open2() {
    engine().load_scene(scenes::level_select);
}
void winmenuScript::after2open3() {
    engine().load_scene(scenes::level_select);
}
void winmenuScript::after3open4() {
    engine().load_scene(scenes::level_select);
}
void winmenuScript::after4open5() {
    engine().load_scene(scenes::level_select);
}
void winmenuScript::after5open6() {
    engine().load_scene(scenes::level_select);
}
void winmenuScript::Allopen() {
    engine().load_scene(scenes::level_select);
}

// Leaves the race but not the program, whatever the log line says: the main menu is loaded and the
// engine is not told to quit.
void winmenuScript::back() {
    engine().log().plain("Quit Game");
    engine().load_scene(scenes::main_menu);
}

} // namespace tarmac

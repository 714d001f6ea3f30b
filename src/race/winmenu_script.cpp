/*
 * Pays out a race's reward and leaves the level. The amount is drawn at start, written to the
 * label on frame ticks and credited by the button operation that leaves. The "open" operations
 * share one path to level select, which can also store an unlock flag, while back goes to the main
 * menu without one.
 */
#include "race/winmenu_script.hpp"

#include "driving/coin.hpp"
#include "flow/scene_catalogue.hpp"
#include "flow/wallet.hpp"
#include "platform/core/engine.hpp"
#include "platform/store/prefs.hpp"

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

void winmenuScript::start() {
    // Replaces any amount set on the field by the scene, so the label and the payment both use the
    // drawn value.
    coinwin = engine().random_range(100, 200);
}

void winmenuScript::frame_tick() {
    wallet_text(coinwin, text->text);
}

void winmenuScript::continue_unlocking(std::string_view flag) {
    // The load is asked for first: a write that fails below still leaves the race.
    engine().load_scene(scenes::level_select);
    // An empty flag means there is nothing to unlock, and the reward is still credited.
    if (!flag.empty()) engine().prefs().set_int(flag, 1);
    credit(engine().prefs(), coinwin);
}

void winmenuScript::after1open2() {
    // The number in a flag is that of the finished level, and the first has none: finishing level
    // 1 sets "Level", level 2 sets "Level2".
    continue_unlocking("Level");
}
void winmenuScript::after2open3() {
    continue_unlocking("Level2");
}
void winmenuScript::after3open4() {
    continue_unlocking("Level3");
}
void winmenuScript::after4open5() {
    continue_unlocking("Level4");
}
void winmenuScript::after5open6() {
    continue_unlocking("Level5");
}
void winmenuScript::Allopen() {
    continue_unlocking({});
}

void winmenuScript::back() {
    engine().log().plain("Quit Game");
    // As in continue_unlocking, the load comes before the credit, so a failed write still leaves
    // the race.
    engine().load_scene(scenes::main_menu);
    credit(engine().prefs(), coinwin);
}

} // namespace tarmac

#include "driving/playoptionscr.hpp"

#include "driving/coin.hpp"
#include "flow/scene_catalogue.hpp"
#include "platform/core/engine.hpp"
#include "platform/store/prefs.hpp"

namespace tarmac {

void playoptionscr::describe(Schema<playoptionscr>& s) {
    s.field("cointext", &playoptionscr::cointext).op("back", &playoptionscr::back);
}

void playoptionscr::frame_tick() {
    cointext->text = wallet_text(engine().prefs().get_int("currency"));
}

void playoptionscr::back() {
    engine().log().plain("Quit Game");
    engine().load_scene(scenes::main_menu);
}

} // namespace tarmac

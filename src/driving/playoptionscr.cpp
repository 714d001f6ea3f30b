/*
 * Copies the stored coin balance into a label on every frame tick, so the read-out follows a
 * change to the wallet without being told of it, and loads the main menu on request.
 */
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
    const std::int32_t coins = engine().prefs().get_int("currency");
    wallet_text(coins, cointext->text);
}

void playoptionscr::back() {
    engine().log().plain("Quit Game");
    engine().load_scene(scenes::main_menu);
}

} // namespace tarmac

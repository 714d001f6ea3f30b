/*
 * Reads the player's z on every frame tick, traces it to the log and writes it to the label as a
 * whole number.
 */
#include "driving/score.hpp"

#include "platform/core/engine.hpp"

namespace tarmac {

void score::describe(Schema<score>& s) {
    s.field("player", &score::player).field("scoretext", &score::scoretext);
}

void score::frame_tick() {
    engine().log().trace(format_float(player->transform().position().z));
    scoretext->text = format_whole(player->transform().position().z);
}

} // namespace tarmac

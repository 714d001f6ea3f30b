/*
 * Runs a level's clock as a chain of ticks, where each live tick writes the time, takes one second
 * off and books the next tick. The chain ends when the count reaches zero, because that branch
 * returns without booking another. The buttons share one exit path that undoes the freeze before
 * asking for a scene.
 */
#include "race/countdown.hpp"

#include "flow/scene_catalogue.hpp"
#include "platform/core/engine.hpp"

#include <charconv>

namespace tarmac {
namespace {

// Appends v in plain decimal.
void append_int(std::string& out, std::int32_t v) {
    char digits[12];
    // Twelve characters hold the longest value, "-2147483648" with 11, so the conversion cannot
    // run out of room.
    const auto end = std::to_chars(digits, digits + sizeof digits, v).ptr;
    out.append(digits, end);
}

} // namespace

void clock_text(std::int32_t seconds, std::string& out) {
    // Whole hours are not shown: 3600 reads "0 : 0".
    out.clear();
    // 125 seconds gives 125 / 60 = 2 and 125 % 60 = 5, which reads "2 : 5"; 3725 reads the same,
    // its hour dropped by the second % 60.
    append_int(out, seconds / 60 % 60);
    out += " : ";
    append_int(out, seconds % 60);
}

void countdown::describe(Schema<countdown>& s) {
    s.field("LoseUI", &countdown::LoseUI)
        .field("countdowntimerstartvalue", &countdown::countdowntimerstartvalue)
        .field("timerUI", &countdown::timerUI)
        .private_op("countDownTimer", &countdown::countDownTimer)
        .op("back", &countdown::back)
        .op("RestartLevel1", &countdown::RestartLevel1)
        .op("RestartLevel2", &countdown::RestartLevel2)
        .op("RestartLevel3", &countdown::RestartLevel3)
        .op("RestartLevel4", &countdown::RestartLevel4)
        .op("RestartLevel5", &countdown::RestartLevel5)
        .op("RestartLevel6", &countdown::RestartLevel6);
}

void countdown::start() {
    countDownTimer();
}

void countdown::countDownTimer() {
    // Starting from 2, the calls show "0 : 2", "0 : 1" and then "GameOver", two seconds of world
    // time after the first.
    if (countdowntimerstartvalue <= 0) {
        timerUI->text = "GameOver";
        LoseUI->set_active(true);
        engine().set_time_scale(0.0f);
        return;
    }
    // In this order: a missing label stops the clock for good, a missing panel only after the
    // next tick is on its way (and before the world is let run).
    clock_text(countdowntimerstartvalue, timerUI->text);
    --countdowntimerstartvalue;
    // The name must match the one given to private_op in describe, since the tick is booked by
    // name and not by pointer.
    engine().invoke(*this, "countDownTimer", 1.0f);
    LoseUI->set_active(false);
    engine().set_time_scale(1.0f);
}

void countdown::leave_to(int build_index) {
    LoseUI->set_active(false);
    // The time scale is set on the engine, not on this panel, so the 0 left by "GameOver" is put
    // back to 1 before leaving.
    engine().set_time_scale(1.0f);
    engine().load_scene(build_index);
}

void countdown::back() {
    leave_to(scenes::level_select);
}
// Level numbers start at 1 and the table at 0, so level N opens levels[N - 1].
void countdown::RestartLevel1() {
    leave_to(scenes::levels[0]);
}
void countdown::RestartLevel2() {
    leave_to(scenes::levels[1]);
}
void countdown::RestartLevel3() {
    leave_to(scenes::levels[2]);
}
void countdown::RestartLevel4() {
    leave_to(scenes::levels[3]);
}
void countdown::RestartLevel5() {
    leave_to(scenes::levels[4]);
}
void countdown::RestartLevel6() {
    leave_to(scenes::levels[5]);
}

} // namespace tarmac

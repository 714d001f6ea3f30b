/*
 * Wires up the lose panel's buttons: each operation picks a build index from the scene catalogue
 * and hands it to leave_to, which does the actual leaving. The clock fields are only described
 * here, for scenes to fill in.
 */
#include "race/countdown.hpp"

#include "flow/scene_catalogue.hpp"
#include "platform/core/engine.hpp"

namespace tarmac {

void countdown::describe(Schema<countdown>& s) {
    s.field("LoseUI", &countdown::LoseUI)
        .field("countdowntimerstartvalue", &countdown::countdowntimerstartvalue)
        .field("timerUI", &countdown::timerUI)
        .op("back", &countdown::back)
        .op("RestartLevel1", &countdown::RestartLevel1)
        .op("RestartLevel2", &countdown::RestartLevel2)
        .op("RestartLevel3", &countdown::RestartLevel3)
        .op("RestartLevel4", &countdown::RestartLevel4)
        .op("RestartLevel5", &countdown::RestartLevel5)
        .op("RestartLevel6", &countdown::RestartLevel6);
}

void countdown::leave_to(int build_index) {
    LoseUI->set_active(false);
    // The time scale is set on the engine rather than on this scene, so it is put back to normal
    // speed before the next scene is requested.
    engine().set_time_scale(1.0f);
    engine().load_scene(build_index);
}

void countdown::back() {
    leave_to(scenes::level_select);
}
void countdown::RestartLevel1() {
    // The level table counts from zero, so level 1 is entry 0 and level 6 is entry 5.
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

/*
 * Places the chosen car when a level wakes, holds the frame rate at a target and stores the
 * player's place. The stored "pointer" selects a template from the catalogue, and the placed copy
 * is remembered for player_car() to hand out. KartLap does no ranking of its own: the position
 * gates call its two methods.
 */
#include "race/gamemanegar.hpp"

#include "platform/core/engine.hpp"
#include "platform/store/prefs.hpp"

namespace tarmac {

void Vechicallist::describe(Schema<Vechicallist>& s) {
    s.field("vechial", &Vechicallist::vechial);
}

void Gamemanegar::describe(Schema<Gamemanegar>& s) {
    s.field("list", &Gamemanegar::list).field("StartPoinnt", &Gamemanegar::StartPoinnt);
}

void Gamemanegar::awake() {
    const std::int32_t pointer = engine().prefs().get_int("pointer");
    const std::vector<TemplateRef>& cars = list->vechial;
    // In a catalogue of three, 0 to 2 pass and 3 is refused; an empty one refuses every index.
    // Throwing here comes before anything is placed, so player_car() stays null.
    if (pointer < 0 || static_cast<std::size_t>(pointer) >= cars.size())
        throw ConfigError("car index " + std::to_string(pointer) + " is outside the catalogue of " +
                          std::to_string(cars.size()) + " cars");
    const TemplateRef& car = cars[static_cast<std::size_t>(pointer)];
    // Upright whatever the start point's own rotation.
    m_player_car = &engine().instantiate(car, StartPoinnt->transform().position(),
                                         glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
}

void TargetFrameRate::describe(Schema<TargetFrameRate>& s) {
    s.field("target", &TargetFrameRate::target);
}

void TargetFrameRate::frame_tick() {
    // Compared on every frame, so a rate set elsewhere is put back at the next tick, and the
    // setter is left alone while they agree.
    if (engine().target_frame_rate() != target) engine().set_target_frame_rate(target);
}

void KartLap::describe(Schema<KartLap>& s) {
    s.field("posIndex", &KartLap::posIndex)
        .op("PositionIvcrise", &KartLap::PositionIvcrise)
        .op("PositionDecrise", &KartLap::PositionDecrise);
}

void KartLap::start() {
    // Replaces any value the scene gave the field.
    posIndex = 1;
}

void KartLap::PositionIvcrise() {
    engine().log().plain("In");
    ++posIndex;
}

void KartLap::PositionDecrise() {
    engine().log().plain("De");
    --posIndex;
}

} // namespace tarmac

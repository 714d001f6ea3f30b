/*
 * Keeps the player's place by counting gate crossings. On a frame tick a gate finds the placed car
 * and takes its KartLap, and a labelled gate then rewrites the read-out from it. When a matching
 * collider leaves, the handler changes the place through the reference the ticks keep current,
 * then or just before swaps which object of the pair is active.
 */
#include "race/position_gates.hpp"

#include "platform/core/engine.hpp"

#include <charconv>

namespace tarmac {
namespace {

constexpr std::string_view placed_car = "Car(Clone)";
constexpr std::string_view position_tag = "CarPos";

} // namespace

void PositionGate::frame_tick() {
    GameObject* car = engine().scene().find(placed_car);
    if (!car) throw ConfigError("no object named \"Car(Clone)\"");
    carPosition = car->get_component<KartLap>();
    // Must follow the lookup, because the labelled override reads posIndex through carPosition.
    refresh();
}

void PositionGate::on_trigger_leave(const Contact& contact) {
    if (contact.tag != position_tag) return;
    // From place 2, leaving the up gate makes it 3 and leaves only decri active; leaving the down
    // gate then brings back 2 and re-arms Incri.
    if (m_kind == Kind::up) {
        carPosition->PositionIvcrise();
        Incri->set_active(false);
        decri->set_active(true);
    } else {
        Incri->set_active(true);
        decri->set_active(false);
        carPosition->PositionDecrise();
    }
}

void LabelledPositionGate::refresh() {
    // Written in place, so a read-out that changes every frame allocates nothing once the
    // label's text has room.
    char digits[12];
    const auto end = std::to_chars(digits, digits + sizeof digits, carPosition->posIndex).ptr;
    std::string& text = Text->text;
    // assign drops the previous frame's text, so the suffix does not pile up: place 3 gives "3",
    // then "3 / 5" with the default suffix.
    text.assign(digits, end);
    text += str;
}

void register_position_gates(ComponentRegistry& registry) {
    registry.add<CarPositionUp>("CarPositionUp");
    registry.add<CarPositionDown>("CarPositionDown");
    registry.add<Incpossec>("Incpossec");
    registry.add<decrisepossec>("decrisepossec");
    registry.add<incriseposthi>("incriseposthi");
    registry.add<dicposthi>("dicposthi");
    registry.add<incposfor>("incposfor");
    registry.add<dicposfor>("dicposfor");
    registry.add<Incriseposfive>("Incriseposfive");
    registry.add<decriseposfive>("decriseposfive");
    registry.add<incrisepossix>("incrisepossix");
    registry.add<decrisepossix>("decrisepossix");
    // The types behind these two names carry pair number 7, not 8.
    registry.add<incriseposeight>("incriseposeight");
    registry.add<decriseposeight>("decriseposeight");
}

} // namespace tarmac

#include "tracks/gate_follower.hpp"

#include "platform/core/engine.hpp"
#include "tracks/track.hpp"

#include <cmath>

namespace tarmac {

void GateFollower::describe(Schema<GateFollower>& s) {
    s.field("opponent", &GateFollower::opponent)
        .field("up", &GateFollower::up)
        .field("down", &GateFollower::down)
        .field("behind", &GateFollower::behind) // m, 1
        .field("ahead", &GateFollower::ahead)   // m, 5
        .field("height", &GateFollower::height); // m, 2
}

void GateFollower::start() {
    m_track = Track::of(engine());
    if (!m_track) throw ConfigError("no Track in the scene");
}

void GateFollower::place(GameObject& gate, float distance) const {
    const Waypoints::Frame f = m_track->waypoints().at(distance);
    gate.transform().set_position(f.position + glm::vec3(0.0f, height, 0.0f));
    gate.transform().set_rotation(
        glm::angleAxis(std::atan2(f.tangent.x, f.tangent.z), glm::vec3(0.0f, 1.0f, 0.0f)));
}

void GateFollower::physics_tick() {
    if (!m_track || !m_track->built()) return;
    const RacingCar* car = m_track->car(opponent.get());
    if (!car) return; // not racing (yet)
    place(up.get(), car->place.distance - behind);
    place(down.get(), car->place.distance + ahead);
}

} // namespace tarmac

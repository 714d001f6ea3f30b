/*
 * Each physics tick finds the opponent and the player among the track's cars, then either stands
 * the two gates on the road around the opponent or sinks them both. The choice rests on the gap
 * between the cars' travelled totals, not on their places round the lap. Sinking happens once a
 * spell, which m_parked remembers.
 */
#include "tracks/gate_follower.hpp"

#include "platform/core/engine.hpp"
#include "tracks/track.hpp"

#include <algorithm>
#include <cmath>

namespace tarmac {

void GateFollower::describe(Schema<GateFollower>& s) {
    s.field("opponent", &GateFollower::opponent)
        .field("up", &GateFollower::up)
        .field("down", &GateFollower::down)
        .field("behind", &GateFollower::behind) // m, 1.5
        .field("ahead", &GateFollower::ahead)   // m, 5.5
        .field("height", &GateFollower::height) // m, 2
        .field("reach", &GateFollower::reach);  // m, 60
}

void GateFollower::start() {
    m_track = Track::of(engine());
    if (!m_track) throw ConfigError("no Track in the scene");
}

void GateFollower::place(GameObject& gate, float distance, float lift, std::size_t hint) const {
    const Waypoints::Frame f = m_track->waypoints().at(distance, hint);
    gate.transform().set_position(f.position + glm::vec3(0.0f, lift, 0.0f));
    // The yaw that turns +z onto the road's direction: a tangent of (1, 0, 0) gives 90 degrees.
    gate.transform().set_rotation(
        glm::angleAxis(std::atan2(f.tangent.x, f.tangent.z), glm::vec3(0.0f, 1.0f, 0.0f)));
}

void GateFollower::physics_tick() {
    if (!m_track || !m_track->built()) return;
    const RacingCar* car = m_track->car(opponent.get());
    if (!car) return; // not racing (yet)
    const RacingCar* player = m_track->player();
    const float lap = m_track->waypoints().lap_length();
    // Half a lap caps the reach on a short circuit: a 100 m lap makes it 50 m, not 60.
    const float near = std::min(reach, 0.5f * lap);
    if (player && std::abs(car->travelled - player->travelled) >= near) {
        // Far from the player, where they can count nothing: out of the way once, and left
        // there (a moving trigger costs the physics every tick).
        if (!m_parked) {
            place(up.get(), car->place.distance - behind, -parked_depth, car->place.index);
            place(down.get(), car->place.distance + ahead, -parked_depth, car->place.index);
            m_parked = true;
        }
        return;
    }
    // Cleared while following, so that the next time the cars draw apart the gates are sunk again.
    m_parked = false;
    place(up.get(), car->place.distance - behind, height, car->place.index);
    place(down.get(), car->place.distance + ahead, height, car->place.index);
}

} // namespace tarmac

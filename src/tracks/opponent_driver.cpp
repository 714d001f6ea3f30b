/*
 * Signs the car up with the race setup in awake, gathers the track, the car and a Pilot in start,
 * then drives from the physics tick. Each tick first asks whether the car must be put back, and if
 * so does only that. Otherwise the Pilot gives a steer and a target speed, StuckWatch may overrule
 * them with a reverse, and the result goes to the car as one DriveInput.
 */
#include "tracks/opponent_driver.hpp"

#include "platform/core/engine.hpp"
#include "race/gamemanegar.hpp"
#include "tracks/track.hpp"

#include <algorithm>
#include <cmath>

namespace tarmac {
namespace {

constexpr float put_back_height = 0.7f;  // m above the centre line: it drops onto its wheels
constexpr std::size_t put_back_tries = 60; // waypoints back along the lap
constexpr float progress_step = 3.0f;    // m along the lap that count as getting somewhere

} // namespace

void OpponentDriver::describe(Schema<OpponentDriver>& s) {
    s.field("pace", &OpponentDriver::pace)  // share of the speed plan, 0.85
        .field("lane", &OpponentDriver::lane); // m right of the centre line, 0
}

void OpponentDriver::awake() {
    auto* setup = engine().first_in_scene<Gamemanegar>();
    if (!setup) throw ConfigError("no race setup (Gamemanegar) in the scene");
    setup->add_opponent(game_object());
}

void OpponentDriver::start() {
    m_track = Track::of(engine());
    if (!m_track) throw ConfigError("no Track in the scene");
    m_car = game_object().get_component<CarController>();
    if (!m_car) throw ConfigError("an opponent needs a CarController");
    m_pilot_car = PilotCar::of(m_car->tuning);
    m_pilot = Pilot(std::clamp(pace, 0.1f, 1.0f), lane);
}

bool OpponentDriver::needs_reset(const RacingCar& me, float dt) {
    const Waypoints& wp = m_track->waypoints();
    // An up.y below 0.3 is a lean of more than about 73 degrees; one tick above that starts the
    // count again.
    m_upside_down = me.up.y < 0.3f ? m_upside_down + dt : 0.0f;
    if (m_upside_down >= upside_down_time) return true;
    // Over a barrier, or fallen through the world.
    if (std::abs(me.place.offset) > m_track->barrier_offset(me.place.index) + 1.0f) return true;
    if (me.position.y < wp[me.place.index].position.y - 3.0f) return true;
    if (!m_marked) {
        m_mark = me.place.distance;
        m_marked = true;
    }
    // Measured from a mark, not from the last tick, so creeping still adds up to progress. Rolling
    // backwards gives a negative distance and leaves the timer running.
    const float gone = wp.ahead(m_mark, me.place.distance);
    if (gone > progress_step) {
        m_mark = me.place.distance;
        m_since_mark = 0.0f;
        return false;
    }
    m_since_mark += dt;
    return m_since_mark >= no_progress_time;
}

void OpponentDriver::put_back(const RacingCar& me) {
    const Waypoints& wp = m_track->waypoints();
    const std::size_t n = wp.size();
    std::size_t index = me.place.index;
    for (std::size_t tries = 0; tries < put_back_tries; ++tries) {
        bool clear = true;
        for (std::size_t i = 0; i < m_track->car_count() && clear; ++i) {
            const RacingCar& other = m_track->cars()[i];
            clear = other.object == me.object ||
                    glm::distance(other.position, wp[index].position) >= reset_clearance;
        }
        if (clear) break;
        // Adding n before taking 1 keeps the unsigned index from wrapping below zero: with n =
        // 100, index 0 steps back to 99.
        index = (index + n - 1) % n;
    }
    const Waypoint& w = wp[index];
    const float yaw = std::atan2(w.tangent.x, w.tangent.z);
    m_car->reset(w.position + glm::vec3(0.0f, put_back_height, 0.0f),
                 glm::angleAxis(yaw, glm::vec3(0.0f, 1.0f, 0.0f)));
    m_car->drive({});
    // The lane starts at the centre line, where the car now stands; the pilot's home lane is kept,
    // and it moves back there when that is clear.
    m_pilot.reset_lane(0.0f);
    m_stuck = StuckWatch{};
    m_upside_down = 0.0f;
    // The mark moves back with the car, or it would first have to regain the lost ground to count
    // as progressing.
    m_mark = w.distance;
    m_since_mark = 0.0f;
    ++m_resets;
}

void OpponentDriver::physics_tick() {
    if (!m_track || !m_track->built() || !m_car) return;
    const RacingCar* me = m_track->car(game_object());
    if (!me) return; // not one of the race's cars
    const float dt = engine().delta_time();
    if (needs_reset(*me, dt)) {
        put_back(*me);
        return;
    }
    const std::span<const RacingCar> field(m_track->cars(), m_track->car_count());
    const PilotOrder order = m_pilot.update(m_track->waypoints(), *me, field, m_pilot_car, dt);
    float steer = order.steer;
    DriveInput input;
    // Called every tick, as it times both the standstill and the reversing; it replaces steer with
    // the reversing lock when it returns true.
    if (m_stuck.update(me->speed, order.target_speed, steer, dt)) {
        input.steer = steer;
        input.footbrake = -1.0f; // brakes while rolling forward, then reverses
    } else {
        input.steer = steer;
        const float error = order.target_speed - me->speed;
        // 1 m/s too slow gives 0.6 throttle, and about 2.1 m/s or more gives full. Up to 1.5 m/s
        // too fast it coasts, which keeps it from switching between pedals; 3 m/s too fast brakes
        // at 0.6.
        if (error > 0.0f)
            input.accel = std::clamp(0.25f + 0.35f * error, 0.0f, 1.0f);
        else if (error < -1.5f)
            input.footbrake = -std::clamp(-0.2f * error, 0.15f, 1.0f);
    }
    m_car->drive(input);
}

} // namespace tarmac

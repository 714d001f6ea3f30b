#include "platform/physics/vehicle.hpp"

#include <algorithm>
#include <cmath>

namespace tarmac {

namespace {

constexpr float gravity = 9.81f;
constexpr int min_gears = 5;
constexpr int max_gears = 8;

// 1 well below `limit`, fading to 0 at it: the engine stops pulling at top speed instead of the
// car hitting a wall of drag.
float limiter(float speed, float limit, float window) {
    if (window <= 0.0f) return speed < limit ? 1.0f : 0.0f;
    return std::clamp((limit - speed) / window, 0.0f, 1.0f);
}

} // namespace

// --- Gearbox -------------------------------------------------------------------------------

Gearbox::Gearbox(int gears) : m_gears(std::clamp(gears, min_gears, max_gears)) {}

void Gearbox::set_gears(int gears) {
    m_gears = std::clamp(gears, min_gears, max_gears);
    m_gear = std::min(m_gear, m_gears - 1);
}

void Gearbox::update(float speed_share, float dt) {
    m_time_in_gear += dt;
    // Stopped or reversing is first gear at once, whatever the timer says: a car pulling away
    // again must not start in third.
    if (speed_share < standstill) {
        if (m_gear != 0) {
            m_gear = 0;
            m_time_in_gear = 0.0f;
        }
        return;
    }
    if (m_time_in_gear < min_time) return;
    const float n = static_cast<float>(m_gears);
    if (m_gear < m_gears - 1 && speed_share > static_cast<float>(m_gear + 1) / n) {
        ++m_gear;
        m_time_in_gear = 0.0f;
        return;
    }
    const int before = m_gear;
    while (m_gear > 0 && speed_share < static_cast<float>(m_gear) / n - hysteresis)
        --m_gear;
    if (m_gear != before) m_time_in_gear = 0.0f;
}

// --- DriveModel ----------------------------------------------------------------------------

DriveModel::DriveModel(const VehicleTuning& tuning) : m_tuning(tuning), m_gearbox(tuning.gears) {}

void DriveModel::set_tuning(const VehicleTuning& tuning) {
    m_tuning = tuning;
    m_gearbox.set_gears(tuning.gears);
}

float DriveModel::top_speed() const {
    return std::max(m_tuning.top_speed_mph, 1.0f) / mph_per_mps;
}

float DriveModel::gear_share() const {
    const int last = m_gearbox.gears() - 1;
    const float t = static_cast<float>(m_gearbox.gear()) / static_cast<float>(last);
    return 1.0f + (m_tuning.top_gear_share - 1.0f) * t;
}

DriveCommand DriveModel::update(const DriveInput& input, const DriveSense& sense, float dt) {
    const VehicleTuning& t = m_tuning;
    const float accel = std::clamp(input.accel, 0.0f, 1.0f);
    const float brake = std::clamp(-input.footbrake, 0.0f, 1.0f);
    const float hand = std::clamp(input.handbrake, 0.0f, 1.0f);
    const float steer = std::clamp(input.steer, -1.0f, 1.0f);
    const float top = top_speed();
    const float window = limiter_window * top;

    // The wheel turns towards the driver's steer at a bounded rate: a tap on a touch button then
    // does not snap the front wheels to full lock at motorway speed.
    const float max_turn = std::max(t.steering_speed, 0.0f) * dt;
    m_steer += std::clamp(steer - m_steer, -max_turn, max_turn);

    m_gearbox.update(sense.forward_speed / top, dt);

    float drive = 0.0f;   // N, total at the wheels
    float braking = 0.0f; // N, total
    if (brake > 0.0f) {
        if (sense.forward_speed > rolling_forward)
            braking = brake * t.brake_force;
        else
            drive = -brake * t.engine_force * t.reverse_share *
                    limiter(-sense.forward_speed, 0.5f * top, 0.5f * window);
    } else if (accel > 0.0f) {
        // Rolling backwards, the gas pedal brakes first, as the foot brake does going forward.
        if (sense.forward_speed < -rolling_forward)
            braking = accel * t.brake_force;
        else
            drive =
                accel * t.engine_force * gear_share() * limiter(sense.forward_speed, top, window);
    }

    DriveCommand out;
    const float lock_share =
        1.0f + (t.high_speed_steering - 1.0f) * std::clamp(sense.speed / top, 0.0f, 1.0f);
    const float lock = glm::radians(t.steering_angle) * lock_share * m_steer;
    const float rear_share = std::clamp(t.rear_drive_share, 0.0f, 1.0f);
    for (int i = 0; i < wheel_count; ++i) {
        WheelCommand& w = out.wheels[static_cast<std::size_t>(i)];
        const bool front = i < 2;
        w.steering = front ? lock : 0.0f;
        w.engine_force = 0.5f * drive * (front ? 1.0f - rear_share : rear_share);
        w.brake = 0.25f * braking;
        w.grip = t.grip;
        if (!front && hand > 0.0f) {
            // The handbrake locks the rear wheels: no drive there, or the brake would not act.
            w.engine_force = 0.0f;
            w.brake += 0.5f * hand * t.handbrake_force;
            w.grip = t.grip * (1.0f + (t.handbrake_grip - 1.0f) * hand);
        }
    }

    // Only near standstill and with no pedal: a coasting car keeps rolling.
    out.hold =
        accel == 0.0f && brake == 0.0f && sense.speed < t.hold_speed && sense.wheels_on_ground > 0;
    if (out.hold) {
        out.hold_force = t.hold_share * t.mass * gravity;
        for (WheelCommand& w : out.wheels)
            w.brake = std::max(w.brake, 0.25f * out.hold_force);
    }

    out.resistance = t.drag * sense.speed * sense.speed;
    if (sense.wheels_on_ground > 0 && sense.speed > 0.05f)
        out.resistance += t.rolling_resistance * t.mass * gravity;
    return out;
}

} // namespace tarmac

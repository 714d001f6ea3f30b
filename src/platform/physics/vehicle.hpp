#pragma once

#include "platform/physics/drive_input.hpp"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <array>

namespace tarmac {

// How one car drives. Lengths in metres in the car's own frame (+x right, +y up, +z forward),
// forces in newtons. The defaults are a mid-range hatchback; each car template sets its own.
struct VehicleTuning {
    // --- body -------------------------------------------------------------------------
    float mass = 1200.0f;                         // kg; the car sets its body's mass
    glm::vec3 center_of_mass{0.0f, -0.15f, 0.0f}; // low, so that hard cornering cannot roll it

    // --- engine, gearbox, brakes --------------------------------------------------------
    float engine_force = 9000.0f;      // at the wheels in first gear, pedal fully down
    float top_speed_mph = 110.0f;      // the engine stops pulling here
    int gears = 5;                     // forward gears, at least 5
    float top_gear_share = 0.45f;      // engine force in top gear as a share of first
    float reverse_share = 0.6f;        // reverse pulls with this share of first gear
    float brake_force = 12000.0f;      // all four wheels, foot brake fully down
    float handbrake_force = 7000.0f;   // rear wheels
    float rear_drive_share = 0.5f;     // 0 front-wheel drive, 0.5 four-wheel, 1 rear-wheel
    float drag = 0.35f;                // air drag in N per (m/s)^2
    float rolling_resistance = 0.015f; // share of the car's weight

    // --- steering -------------------------------------------------------------------------
    float steering_angle = 32.0f;     // degrees of front-wheel lock at a standstill
    float high_speed_steering = 0.3f; // share of that lock left at top speed
    float steering_speed = 5.0f;      // full locks per second the wheel turns at most

    // --- wheels and suspension -------------------------------------------------------------
    float wheel_radius = 0.34f;
    float wheel_half_track = 0.8f;       // x of the wheel centres
    float front_axle = 1.3f;             // z of the front wheels
    float rear_axle = -1.25f;            // z of the rear wheels
    float wheel_mount_height = 0.0f;     // y where the suspension meets the body
    float suspension_rest = 0.3f;        // m of spring at full extension
    float suspension_travel = 0.2f;      // m the spring may compress from rest
    float suspension_stiffness = 35.0f;  // per kg of car: a standing car sags g / (4 k)
    float suspension_compression = 2.4f; // damping while the spring compresses
    float suspension_relaxation = 3.2f;  // damping while it extends
    float grip = 1.8f;                   // tyre friction; higher corners harder
    float handbrake_grip = 0.6f;         // share of rear grip left with the handbrake fully on
    float roll_influence = 0.1f;         // 1 real body roll, 0 none; low keeps cars upright

    // --- standing still --------------------------------------------------------------------
    float hold_speed = 1.0f; // m/s under which a car with no pedal is held
    float hold_share = 0.5f; // holding force as a share of the weight

    bool operator==(const VehicleTuning&) const = default;
};

inline constexpr float mph_per_mps = 2.2369363f;
inline constexpr int wheel_count = 4; // front left, front right, rear left, rear right

struct WheelStatus {
    glm::vec3 position{0.0f};                   // world centre of the wheel
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f}; // world rotation: steering and spin included
    bool in_contact = false;
    float suspension = 0.0f; // m of spring length now
    float slip = 0.0f;       // 0 gripping .. 1 sliding: how far the tyre is past its grip
};

struct VehicleStatus {
    float speed_mph = 0.0f;     // body speed, never negative
    float forward_speed = 0.0f; // m/s along the car's nose, negative when reversing
    int gear = 0;               // 0 in first gear, at rest and in reverse
    int wheels_on_ground = 0;
    bool braking = false; // the foot brake is on while the car rolls forward (brake lights)
    std::array<WheelStatus, wheel_count> wheels{};
};

// Automatic gearbox by speed bands: gear g covers g/n .. (g+1)/n of top speed. It shifts up one
// gear at a time, down straight to the band's gear, a little below the band (so a car cruising
// at a band edge does not hunt), and stays in a gear at least a moment.
class Gearbox {
  public:
    static constexpr float hysteresis = 0.06f; // share of top speed
    static constexpr float min_time = 0.4f;    // seconds in a gear before the next shift
    static constexpr float standstill = 0.02f; // below this share of top speed: first gear

    explicit Gearbox(int gears = 5);

    // `speed_share` is the forward speed over top speed (negative when reversing).
    void update(float speed_share, float dt);
    int gear() const { return m_gear; }
    int gears() const { return m_gears; }
    void set_gears(int gears);

  private:
    int m_gears;
    int m_gear = 0;
    float m_time_in_gear = 0.0f;
};

// What the car's wheels get this tick.
struct WheelCommand {
    float engine_force = 0.0f; // N along the wheel's heading, negative backwards
    float brake = 0.0f;        // N of braking force at most
    float steering = 0.0f;     // radians, positive to the right
    float grip = 1.0f;         // tyre friction
};

struct DriveCommand {
    std::array<WheelCommand, wheel_count> wheels{};
    float resistance = 0.0f; // N against the direction of travel (air and rolling)
    bool hold = false;       // standing with no pedal: the body is held against slopes too
    float hold_force = 0.0f; // N the hold may use at most
};

// What the model needs to know of the car's motion.
struct DriveSense {
    float forward_speed = 0.0f; // m/s along the nose
    float speed = 0.0f;         // m/s
    int wheels_on_ground = 4;
};

// The car's driver aids and drivetrain, free of the physics engine: turns the driver's intent
// and the car's motion into wheel forces for one tick.
class DriveModel {
  public:
    static constexpr float rolling_forward = 0.5f; // m/s: faster than this the foot brake brakes
    static constexpr float limiter_window = 0.08f; // share of top speed over which drive fades

    explicit DriveModel(const VehicleTuning& tuning = {});

    void set_tuning(const VehicleTuning& tuning);
    const VehicleTuning& tuning() const { return m_tuning; }
    float top_speed() const; // m/s

    DriveCommand update(const DriveInput& input, const DriveSense& sense, float dt);
    int gear() const { return m_gearbox.gear(); }
    // The steering the wheel has turned to so far, -1..1.
    float steer() const { return m_steer; }

  private:
    // Engine force in the current gear as a share of first gear.
    float gear_share() const;

    VehicleTuning m_tuning;
    Gearbox m_gearbox;
    float m_steer = 0.0f;
};

} // namespace tarmac

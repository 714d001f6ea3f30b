#pragma once

#include "platform/physics/vehicle.hpp"
#include "tracks/track.hpp"
#include "tracks/waypoints.hpp"

#include <span>

namespace tarmac {

// What a pilot knows of the car it drives.
struct PilotCar {
    float wheelbase = 2.4f;           // m between the axles
    float steering_angle = 32.0f;     // degrees of front-wheel lock at a standstill
    float high_speed_steering = 0.3f; // share of that lock left at top speed
    float top_speed = 47.0f;          // m/s

    static PilotCar of(const VehicleTuning& tuning);
};

// What the pilot wants of the car this tick.
struct PilotOrder {
    float steer = 0.0f;        // -1..1, as the car's drive takes it
    float target_speed = 0.0f; // m/s
};

// Drives a car round a circuit as the opponents and the autopilot both do: pure-pursuit
// steering towards a point on its lane a look-ahead away (further the faster it goes), the
// speed plan's speeds times its pace, and a lane of its own that moves over to pass a slower
// car ahead when the other side is clear, never into a car alongside. It follows a car it
// cannot pass. No catch-up: it never goes faster for being behind.
class Pilot {
  public:
    static constexpr float min_look_ahead = 6.0f;  // m
    static constexpr float max_look_ahead = 28.0f; // m
    static constexpr float car_width = 2.2f;       // m of room a car takes across the road
    static constexpr float lane_speed = 2.5f;      // m/s a lane moves over at most

    Pilot() = default;
    // `pace` scales the plan's speeds (0.1..1); `lane` is the offset it keeps, m to the right.
    Pilot(float pace, float lane) : m_pace(pace), m_home(lane), m_lane(lane), m_target(lane) {}

    // One physics tick: `me` is this car, `field` every car of the race (this one included).
    PilotOrder update(const Waypoints& waypoints, const RacingCar& me,
                      std::span<const RacingCar> field, const PilotCar& car, float dt);

    float pace() const { return m_pace; }
    void set_pace(float pace) { m_pace = pace; }
    // The lane it drives on just now, m right of the centre line.
    float lane() const { return m_lane; }
    // Back on its own lane at once (after being put back on the centre line, say).
    void reset_lane(float lane) { m_lane = m_target = lane; }

  private:
    float planned_speed(const Waypoints& waypoints, float distance, float speed) const;
    // Moves the lane towards where it wants to be, or stays where a car alongside is in the way.
    void choose_lane(const Waypoints& waypoints, const RacingCar& me,
                     std::span<const RacingCar> field, float& target_speed);
    bool lane_clear(const Waypoints& waypoints, const RacingCar& me,
                    std::span<const RacingCar> field, float lane, const RacingCar* ignore) const;
    bool path_clear(const Waypoints& waypoints, const RacingCar& me,
                    std::span<const RacingCar> field, float to) const;
    float steer_towards(const Waypoints& waypoints, const RacingCar& me, const PilotCar& car) const;

    float m_pace = 1.0f;
    float m_home = 0.0f;   // its own lane
    float m_lane = 0.0f;   // where it drives now
    float m_target = 0.0f; // where it is moving to
};

// Notices a car that is not getting anywhere though its driver wants to, and has it reverse
// out with the opposite lock for a moment.
class StuckWatch {
  public:
    static constexpr float stuck_speed = 1.0f; // m/s: slower than this while wanting to go
    static constexpr float stuck_time = 1.0f;  // s of that before reversing
    static constexpr float reverse_time = 1.5f; // s of reversing

    // Returns whether to reverse this tick; `steer` is then the lock to reverse with.
    bool update(float speed, float target_speed, float& steer, float dt);
    bool reversing() const { return m_reverse_left > 0.0f; }

  private:
    float m_stuck = 0.0f;
    float m_reverse_left = 0.0f;
    float m_lock = 0.0f;
};

} // namespace tarmac

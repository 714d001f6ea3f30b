#pragma once

namespace tarmac {

// The driver's intent for one physics tick: the one value the player's input, the opponents'
// drivers and the autopilot all hand to a car.
struct DriveInput {
    float steer = 0.0f;     // -1 full left .. 1 full right
    float accel = 0.0f;     // 0..1; only the positive part drives
    float footbrake = 0.0f; // -1..0; brakes while rolling forward, reverses otherwise
    float handbrake = 0.0f; // 0..1; locks the rear wheels

    bool operator==(const DriveInput&) const = default;
};

} // namespace tarmac

/*
 * Stands in for a car's physics in tests: drive() and reset() append to lists in call order and
 * nothing moves, so speed and gear read zero.
 */
#pragma once

#include "platform/core/schema.hpp"
#include "platform/physics/car_physics.hpp"

#include <array>
#include <vector>

namespace tarmac::testing {

// A car physics controller that only writes down what it is asked to do.
class RecordingCar : public CarPhysics {
  public:
    static void describe(Schema<RecordingCar>&) {}

    void drive(const DriveInput& input) override {
        calls.push_back({input.steer, input.accel, input.footbrake, input.handbrake});
    }
    float current_speed_mph() const override { return 0.0f; }
    int current_gear() const override { return 0; }
    void reset(glm::vec3 position, glm::quat) override { resets.push_back(position); }

    // Four 9s mean drive() has not been called, as back() on an empty vector is undefined.
    std::array<float, 4> last() const {
        return calls.empty() ? std::array<float, 4>{9, 9, 9, 9} : calls.back();
    }

    // Steer, accel, footbrake, handbrake.
    std::vector<std::array<float, 4>> calls;
    std::vector<glm::vec3> resets;
};

} // namespace tarmac::testing

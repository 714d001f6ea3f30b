#pragma once

#include "platform/core/ref.hpp"
#include "platform/core/schema.hpp"
#include "platform/physics/car_physics.hpp"
#include "platform/physics/vehicle.hpp"

#include <cstdint>
#include <vector>

namespace tarmac {

// The car physics controller: makes its object a car body (the colliders on it and its
// children are the car's shape) on four raycast wheels, with an automatic gearbox. The car is
// its own body: it takes no RigidBody beside it. Defaults are a mid-range hatchback; each car
// template tunes its own.
class CarController : public CarPhysics {
  public:
    static void describe(Schema<CarController>& s);

    // How the car drives: the fields the car templates set (by the names in describe) and a
    // few that keep their defaults. The physics takes it as it stands at each step.
    VehicleTuning tuning;
    // Objects drawn as the wheels, front left, front right, rear left, rear right; each step
    // puts them where the wheels are, steering and spin included. Optional.
    std::vector<Ref<GameObject>> wheels;

    void on_enable() override;
    void on_disable() override;

    void drive(const DriveInput& input) override { m_input = input; }
    float current_speed_mph() const override { return m_status.speed_mph; }
    int current_gear() const override { return m_status.gear; }
    void reset(glm::vec3 position, glm::quat rotation) override;
    // The wheels and motion after the last physics step, for the renderer and the sound.
    const VehicleStatus& status() const { return m_status; }

  private:
    friend class PhysicsWorld;
    std::uint64_t m_physics_key = 0;
    DriveInput m_input;
    bool m_reset = false; // stopped dead at the next step
    VehicleStatus m_status;
};

} // namespace tarmac

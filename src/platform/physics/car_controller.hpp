#pragma once

#include "platform/core/car_physics.hpp"
#include "platform/core/ref.hpp"
#include "platform/core/schema.hpp"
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

    // --- tuning, by the names the car templates use -----------------------------------
    float mass = 1200.0f;
    glm::vec3 centerOfMass{0.0f, -0.15f, 0.0f};
    float engineForce = 9000.0f;
    float topSpeed = 110.0f;
    std::int32_t gears = 5;
    float brakeForce = 12000.0f;
    float handbrakeForce = 7000.0f;
    float rearDriveShare = 0.5f;
    float steeringAngle = 32.0f;
    float highSpeedSteering = 0.3f;
    float steeringSpeed = 5.0f;
    float grip = 1.8f;
    float handbrakeGrip = 0.6f;
    float rollInfluence = 0.1f;
    float drag = 0.35f;
    float wheelRadius = 0.34f;
    float wheelHalfTrack = 0.8f;
    float frontAxle = 1.3f;
    float rearAxle = -1.25f;
    float wheelMountHeight = 0.0f;
    float suspensionRest = 0.3f;
    float suspensionTravel = 0.2f;
    float suspensionStiffness = 35.0f;
    float suspensionDamping = 2.4f;
    float suspensionRebound = 3.2f;
    // Objects drawn as the wheels, front left, front right, rear left, rear right; each step
    // puts them where the wheels are, steering and spin included. Optional.
    std::vector<Ref<GameObject>> wheels;

    void on_enable() override;
    void on_disable() override;

    void drive(float steering, float acceleration, float footbrake, float handbrake) override;
    float current_speed_mph() const override { return m_status.speed_mph; }
    int current_gear() const override { return m_status.gear; }
    // The wheels and motion after the last physics step, for the renderer and the sound.
    const VehicleStatus& status() const { return m_status; }

    // The tuning of these fields, as the physics takes it.
    VehicleTuning tuning() const;

  private:
    friend class PhysicsWorld;
    std::uint64_t m_physics_key = 0;
    DriveInput m_input;
    VehicleStatus m_status;
};

} // namespace tarmac

#include "platform/physics/car_controller.hpp"

#include "platform/physics/physics_world.hpp"

namespace tarmac {

void CarController::describe(Schema<CarController>& s) {
    using C = CarController;
    using V = VehicleTuning;
    constexpr auto t = &C::tuning;
    s.field("mass", t, &V::mass)                                // kg, 1200
        .field("centerOfMass", t, &V::center_of_mass)           // m in the car's frame, (0 -0.15 0)
        .field("engineForce", t, &V::engine_force)              // N at the wheels in first, 9000
        .field("topSpeed", t, &V::top_speed_mph)                // mph, 110
        .field("gears", t, &V::gears)                           // forward gears, 5 (at least 5)
        .field("brakeForce", t, &V::brake_force)                // N on all wheels, 12000
        .field("handbrakeForce", t, &V::handbrake_force)        // N on the rear wheels, 7000
        .field("rearDriveShare", t, &V::rear_drive_share)       // 0 front .. 1 rear drive, 0.5
        .field("steeringAngle", t, &V::steering_angle)          // degrees at a standstill, 32
        .field("highSpeedSteering", t, &V::high_speed_steering) // share at top speed, 0.3
        .field("steeringSpeed", t, &V::steering_speed)          // full locks per second, 5
        .field("grip", t, &V::grip)                             // tyre friction, 1.8
        .field("handbrakeGrip", t, &V::handbrake_grip)          // rear grip share on handbrake, 0.6
        .field("rollInfluence", t, &V::roll_influence)          // 0 no body roll .. 1, 0.1
        .field("drag", t, &V::drag)                             // N per (m/s)^2, 0.35
        .field("wheelRadius", t, &V::wheel_radius)              // m, 0.34
        .field("wheelHalfTrack", t, &V::wheel_half_track)       // m, x of the wheels, 0.8
        .field("frontAxle", t, &V::front_axle)                  // m, z of the front wheels, 1.3
        .field("rearAxle", t, &V::rear_axle)                    // m, z of the rear wheels, -1.25
        .field("wheelMountHeight", t, &V::wheel_mount_height)   // m, y of the springs, 0
        .field("suspensionRest", t, &V::suspension_rest)        // m of spring, 0.3
        .field("suspensionTravel", t, &V::suspension_travel)    // m of compression, 0.2
        .field("suspensionStiffness", t, &V::suspension_stiffness) // per kg, 35
        .field("suspensionDamping", t, &V::suspension_compression) // compressing, 2.4
        .field("suspensionRebound", t, &V::suspension_relaxation)  // extending, 3.2
        .field("wheels", &C::wheels); // objects drawn as the wheels, FL FR RL RR
}

void CarController::reset(glm::vec3 position, glm::quat rotation) {
    game_object().transform().set_position(position);
    game_object().transform().set_rotation(rotation);
    m_reset = true;
}

void CarController::on_enable() {
    if (PhysicsWorld* world = PhysicsWorld::of(*this)) world->add(*this);
}

void CarController::on_disable() {
    if (PhysicsWorld* world = PhysicsWorld::of(*this)) world->remove(*this);
}

} // namespace tarmac

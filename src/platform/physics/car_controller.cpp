#include "platform/physics/car_controller.hpp"

#include "platform/physics/physics_world.hpp"

namespace tarmac {

void CarController::describe(Schema<CarController>& s) {
    s.field("mass", &CarController::mass)                    // kg, 1200
        .field("centerOfMass", &CarController::centerOfMass) // m in the car's frame, (0 -0.15 0)
        .field("engineForce", &CarController::engineForce)   // N at the wheels in first, 9000
        .field("topSpeed", &CarController::topSpeed)         // mph, 110
        .field("gears", &CarController::gears)               // forward gears, 5 (at least 5)
        .field("brakeForce", &CarController::brakeForce)     // N on all wheels, 12000
        .field("handbrakeForce", &CarController::handbrakeForce) // N on the rear wheels, 7000
        .field("rearDriveShare", &CarController::rearDriveShare) // 0 front .. 1 rear drive, 0.5
        .field("steeringAngle", &CarController::steeringAngle)   // degrees at a standstill, 32
        .field("highSpeedSteering", &CarController::highSpeedSteering) // share at top speed, 0.3
        .field("steeringSpeed", &CarController::steeringSpeed)         // full locks per second, 5
        .field("grip", &CarController::grip)                           // tyre friction, 1.8
        .field("handbrakeGrip", &CarController::handbrakeGrip) // rear grip share on handbrake, 0.6
        .field("rollInfluence", &CarController::rollInfluence) // 0 no body roll .. 1, 0.1
        .field("drag", &CarController::drag)                   // N per (m/s)^2, 0.35
        .field("wheelRadius", &CarController::wheelRadius)     // m, 0.34
        .field("wheelHalfTrack", &CarController::wheelHalfTrack) // m, x of the wheels, 0.8
        .field("frontAxle", &CarController::frontAxle)           // m, z of the front wheels, 1.3
        .field("rearAxle", &CarController::rearAxle)             // m, z of the rear wheels, -1.25
        .field("wheelMountHeight", &CarController::wheelMountHeight)       // m, y of the springs, 0
        .field("suspensionRest", &CarController::suspensionRest)           // m of spring, 0.3
        .field("suspensionTravel", &CarController::suspensionTravel)       // m of compression, 0.2
        .field("suspensionStiffness", &CarController::suspensionStiffness) // per kg, 35
        .field("suspensionDamping", &CarController::suspensionDamping)     // compressing, 2.4
        .field("suspensionRebound", &CarController::suspensionRebound)     // extending, 3.2
        .field("wheels", &CarController::wheels); // objects drawn as the wheels, FL FR RL RR
}

VehicleTuning CarController::tuning() const {
    VehicleTuning t;
    t.mass = mass;
    t.center_of_mass = centerOfMass;
    t.engine_force = engineForce;
    t.top_speed_mph = topSpeed;
    t.gears = gears;
    t.brake_force = brakeForce;
    t.handbrake_force = handbrakeForce;
    t.rear_drive_share = rearDriveShare;
    t.steering_angle = steeringAngle;
    t.high_speed_steering = highSpeedSteering;
    t.steering_speed = steeringSpeed;
    t.grip = grip;
    t.handbrake_grip = handbrakeGrip;
    t.roll_influence = rollInfluence;
    t.drag = drag;
    t.wheel_radius = wheelRadius;
    t.wheel_half_track = wheelHalfTrack;
    t.front_axle = frontAxle;
    t.rear_axle = rearAxle;
    t.wheel_mount_height = wheelMountHeight;
    t.suspension_rest = suspensionRest;
    t.suspension_travel = suspensionTravel;
    t.suspension_stiffness = suspensionStiffness;
    t.suspension_compression = suspensionDamping;
    t.suspension_relaxation = suspensionRebound;
    return t;
}

void CarController::on_enable() {
    if (PhysicsWorld* world = PhysicsWorld::of(*this)) world->add(*this);
}

void CarController::on_disable() {
    if (PhysicsWorld* world = PhysicsWorld::of(*this)) world->remove(*this);
}

void CarController::drive(float steering, float acceleration, float footbrake, float handbrake) {
    m_input = DriveInput{steering, acceleration, footbrake, handbrake};
}

} // namespace tarmac

#pragma once

// A car on Bullet's raycast vehicle: four wheel rays under a dynamic body, driven by the
// DriveModel. The body world owns the records and the body; these functions do the car's part
// of adding it and of each step.

#include "platform/physics/bullet/records.hpp"
#include "platform/physics/bullet/wheel_raycaster.hpp"

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

#include <memory>

namespace tarmac::bullet {

struct VehicleRec {
    VehicleId id;
    BodyRec* chassis = nullptr;
    DriveModel model;
    DriveInput input;
    VehicleStatus status;
    btVector3 ground{0.0f, 0.0f, 0.0f}; // sum of the wheels' contact normals after the last step
    std::unique_ptr<WheelRaycaster> raycaster;
    std::unique_ptr<btRaycastVehicle> vehicle;
};

// Throws ConfigError when the tuning cannot make a car.
void check_car_tuning(const VehicleTuning& t);

// The body settings a car's body takes from its tuning, whatever the rest of `desc` says.
BodyDesc car_body_desc(BodyDesc desc, const VehicleTuning& t);

// Makes the raycast vehicle of the chassis (already set up by car_body_desc) with its four
// wheels and adds it to the world. Any earlier vehicle must be out of the world.
void make_raycast_car(VehicleRec& v, btDynamicsWorld& world);

// Before a step: turns the driver's intent into wheel forces, brakes, steering and grip, plus
// the rolling resistance and the hold on slopes.
void drive_before_step(VehicleRec& v, float step_length);

// After a step: what the car reports (speed, gear, wheels and where they are).
void read_after_step(VehicleRec& v);

} // namespace tarmac::bullet

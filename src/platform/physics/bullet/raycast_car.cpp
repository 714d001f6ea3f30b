#include "platform/physics/bullet/raycast_car.hpp"

#include "platform/core/errors.hpp"

#include <algorithm>

namespace tarmac::bullet {

namespace {

// The velocity the car moved with in the last step. The car's springs and tyres act after
// Bullet has moved the body, so right after a step a car standing still carries the upward
// push that cancels the next step's gravity (0.2 m/s, measured) and would never read 0 mph.
btVector3 travel_velocity(const btRigidBody& body) {
    return body.getInterpolationLinearVelocity();
}

} // namespace

void check_car_tuning(const VehicleTuning& t) {
    if (!(t.mass > 0.0f)) throw ConfigError("a car needs a positive mass");
    if (!(t.wheel_radius > 0.0f)) throw ConfigError("a car needs a positive wheel radius");
}

BodyDesc car_body_desc(BodyDesc desc, const VehicleTuning& t) {
    desc.mass = t.mass;
    desc.center_of_mass = t.center_of_mass;
    desc.never_sleep = true; // the car's own impulses never wake a sleeping body
    desc.continuous = true;
    desc.freeze_rotation = false;
    return desc;
}

void make_raycast_car(VehicleRec& v, btDynamicsWorld& world) {
    BodyRec& b = *v.chassis;
    const VehicleTuning& t = v.model.tuning();
    btRaycastVehicle::btVehicleTuning bt;
    bt.m_suspensionStiffness = t.suspension_stiffness;
    bt.m_suspensionCompression = t.suspension_compression;
    bt.m_suspensionDamping = t.suspension_relaxation;
    bt.m_maxSuspensionTravelCm = t.suspension_travel * 100.0f;
    bt.m_frictionSlip = t.grip;
    // Bullet's default (6 kN a wheel) lets a heavy car bottom out on every landing.
    bt.m_maxSuspensionForce = 2.0f * t.mass * gravity;
    v.vehicle = std::make_unique<btRaycastVehicle>(bt, b.body.get(), v.raycaster.get());
    v.vehicle->setCoordinateSystem(0, 1, 2);
    const btVector3 down(0.0f, -1.0f, 0.0f);
    const btVector3 axle(-1.0f, 0.0f, 0.0f);
    for (int i = 0; i < wheel_count; ++i) {
        const bool front = i < 2;
        const float x = (i % 2 == 0 ? -1.0f : 1.0f) * t.wheel_half_track;
        const glm::vec3 mount(x, t.wheel_mount_height, front ? t.front_axle : t.rear_axle);
        btWheelInfo& w = v.vehicle->addWheel(to_bt(mount - t.center_of_mass), down, axle,
                                             t.suspension_rest, t.wheel_radius, bt, front);
        w.m_rollInfluence = t.roll_influence;
    }
    v.vehicle->resetSuspension();
    world.addAction(v.vehicle.get());
}

void drive_before_step(VehicleRec& v, float step_length) {
    btRigidBody& body = *v.chassis->body;
    const btVector3 vel = travel_velocity(body);
    const btVector3 fwd = body.getCenterOfMassTransform().getBasis().getColumn(2);
    DriveSense sense;
    sense.forward_speed = vel.dot(fwd);
    sense.speed = vel.length();
    sense.wheels_on_ground = v.status.wheels_on_ground;
    const btVector3 ground = v.ground;
    const DriveCommand cmd = v.model.update(v.input, sense, step_length);
    v.status.braking = v.input.footbrake < -0.05f && sense.forward_speed > 0.2f;
    for (int i = 0; i < wheel_count; ++i) {
        const WheelCommand& w = cmd.wheels[static_cast<std::size_t>(i)];
        v.vehicle->applyEngineForce(w.engine_force, i);
        // Bullet's brake is an impulse for one step, not a force.
        v.vehicle->setBrake(w.brake * step_length, i);
        v.vehicle->setSteeringValue(w.steering, i);
        v.vehicle->getWheelInfo(i).m_frictionSlip = w.grip;
    }
    const float mass = v.model.tuning().mass;
    if (sense.speed > 1e-3f && cmd.resistance > 0.0f) {
        // Never more than stops the car within the step, or it would roll backwards.
        const float force = std::min(cmd.resistance, mass * sense.speed / step_length);
        body.applyCentralForce(vel * (-force / sense.speed));
    }
    if (cmd.hold && ground.length2() > 0.0f) {
        // Tyres resting on a slope hold the car like static friction: cancel the pull of
        // gravity along the ground, so that nothing is left for the car to creep with.
        const btVector3 n = ground.normalized();
        const btVector3 g(0.0f, -gravity, 0.0f);
        btVector3 pull = (g - n * g.dot(n)) * mass;
        const float size = pull.length();
        if (size > cmd.hold_force) pull *= cmd.hold_force / size;
        body.applyCentralForce(-pull);
    }
}

void read_after_step(VehicleRec& v) {
    const btRigidBody& body = *v.chassis->body;
    const btVector3 vel = travel_velocity(body);
    VehicleStatus& s = v.status;
    s.speed_mph = vel.length() * mph_per_mps;
    s.forward_speed = vel.dot(body.getCenterOfMassTransform().getBasis().getColumn(2));
    s.gear = std::max(v.model.gear(), 0);
    s.wheels_on_ground = 0;
    v.ground = btVector3(0.0f, 0.0f, 0.0f);
    for (int i = 0; i < wheel_count; ++i) {
        btWheelInfo& w = v.vehicle->getWheelInfo(i);
        WheelStatus& ws = s.wheels[static_cast<std::size_t>(i)];
        // Read the contact first: placing the wheel for drawing clears it.
        ws.in_contact = w.m_raycastInfo.m_isInContact;
        ws.suspension = w.m_raycastInfo.m_suspensionLength;
        // Bullet's skid info is 1 while the tyre holds and falls as it slides.
        ws.slip = ws.in_contact ? std::clamp(1.0f - w.m_skidInfo, 0.0f, 1.0f) : 0.0f;
        if (ws.in_contact) {
            ++s.wheels_on_ground;
            v.ground += w.m_raycastInfo.m_contactNormalWS;
        }
        v.vehicle->updateWheelTransform(i, false);
        ws.position = to_glm(w.m_worldTransform.getOrigin());
        ws.rotation = to_glm(w.m_worldTransform.getRotation());
    }
}

} // namespace tarmac::bullet

/*
 * Makes an object a body by joining the engine's PhysicsWorld when enabled and leaving it when
 * disabled. The velocity lives in that world, not in the component, so reads and writes are passed
 * on; without a world, reads give zero and writes do nothing.
 */
#include "platform/physics/rigid_body.hpp"

#include "platform/physics/physics_world.hpp"

namespace tarmac {

void RigidBody::describe(Schema<RigidBody>& s) {
    s.field("mass", &RigidBody::mass)                         // kg, default 1
        .field("isKinematic", &RigidBody::isKinematic)        // default false
        .field("freezeRotation", &RigidBody::freezeRotation); // default false
}

void RigidBody::on_enable() {
    if (PhysicsWorld* world = PhysicsWorld::of(*this)) world->add(*this);
}

void RigidBody::on_disable() {
    if (PhysicsWorld* world = PhysicsWorld::of(*this)) world->remove(*this);
}

glm::vec3 RigidBody::velocity() const {
    const PhysicsWorld* world = PhysicsWorld::of(*this);
    return world ? world->velocity(*this) : glm::vec3(0.0f);
}

void RigidBody::set_velocity(glm::vec3 v) {
    if (PhysicsWorld* world = PhysicsWorld::of(*this)) world->set_velocity(*this, v);
}

} // namespace tarmac

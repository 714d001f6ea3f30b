/*
 * Adds the physics component classes to the caller's registry, each under a string equal to its
 * class name; renaming a class does not change that string.
 */
#include "platform/physics/register_components.hpp"

#include "platform/physics/car_controller.hpp"
#include "platform/physics/colliders.hpp"
#include "platform/physics/rigid_body.hpp"

namespace tarmac {

void register_physics_components(ComponentRegistry& registry) {
    registry.add<RigidBody>("RigidBody");
    registry.add<BoxCollider>("BoxCollider");
    registry.add<SphereCollider>("SphereCollider");
    registry.add<CapsuleCollider>("CapsuleCollider");
    registry.add<MeshCollider>("MeshCollider");
    registry.add<CarController>("CarController");
}

} // namespace tarmac

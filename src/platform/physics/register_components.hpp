#pragma once

#include "platform/core/schema.hpp"

namespace tarmac {

// RigidBody, BoxCollider, SphereCollider, CapsuleCollider, MeshCollider and CarController.
// They work in a game whose engine has a PhysicsWorld (engine.set_physics); without one they
// stay out of any physics and a car reads 0 mph.
void register_physics_components(ComponentRegistry& registry);

} // namespace tarmac

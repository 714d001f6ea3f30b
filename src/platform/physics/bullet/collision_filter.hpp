#pragma once

// Which colliders meet: layers against masks, triggers against solids, a car against its own
// triggers. Bullet asks in two places: for whole objects in the broadphase (PairFilter) and for
// the colliders inside a body's compound shape (the process-wide hooks below).

#include "platform/physics/bullet/records.hpp"

namespace tarmac::bullet {

bool layers_meet(std::uint32_t layers_a, std::uint32_t mask_a, std::uint32_t layers_b,
                 std::uint32_t mask_b);

// Which pairs of objects Bullet looks at closely at all.
bool objects_meet(const ObjectRec& a, const ObjectRec& b);

struct PairFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

// Bullet filters whole bodies; this filters the colliders inside a body's compound shape, so a
// collider of a car keeps its own layers. Bullet only offers process-wide hooks for this and for
// contact adjustment below; both read everything from the shapes and hold no state.
bool child_shapes_meet(const btCollisionShape* s0, const btCollisionShape* s1);

// Smooths contacts on the inner edges of the road mesh, so a car sliding across two triangles
// is not kicked up by the edge between them. Bullet puts the mesh second in such manifolds.
bool adjust_mesh_contact(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                         const btCollisionObjectWrapper* w1, int part1, int index1);

} // namespace tarmac::bullet

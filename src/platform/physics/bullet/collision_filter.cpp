/*
 * Keeps unwanted pairs away from Bullet's closer work at two depths. PairFilter applies
 * objects_meet to the tags of two whole objects, and child_shapes_meet then judges two colliders
 * by their own descriptions. In both, a missing user pointer lets the pair through.
 * adjust_mesh_contact filters nothing: it edits contact points on triangles.
 */
#include "platform/physics/bullet/collision_filter.hpp"

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>

namespace tarmac::bullet {

bool layers_meet(std::uint32_t layers_a, std::uint32_t mask_a, std::uint32_t layers_b,
                 std::uint32_t mask_b) {
    // Both sides must agree: layers 1, mask 2 against layers 2, mask 4 fails, because 1 & 4 is 0
    // although 2 & 2 is not.
    return (layers_a & mask_b) != 0 && (layers_b & mask_a) != 0;
}

bool objects_meet(const ObjectRec& a, const ObjectRec& b) {
    // Loose objects have a null owner, so without the first test any two of them would count as
    // one car.
    if (a.owner && a.owner == b.owner) return false; // a car's trigger never sees the car
    if (a.trigger && b.trigger) return false;
    if ((a.only_triggers && !b.trigger) || (b.only_triggers && !a.trigger)) return false;
    if (!a.moving && !b.moving) return false; // nothing there can ever change
    if (!a.trigger && !b.trigger && !a.dynamic && !b.dynamic) return false; // nobody to push
    return layers_meet(a.layers, a.mask, b.layers, b.mask);
}

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    const auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
    const auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
    const auto* r0 = static_cast<const ObjectRec*>(o0->getUserPointer());
    const auto* r1 = static_cast<const ObjectRec*>(o1->getUserPointer());
    if (!r0 || !r1) return true;
    return objects_meet(*r0, *r1);
}

bool child_shapes_meet(const btCollisionShape* s0, const btCollisionShape* s1) {
    const auto* c0 = static_cast<const ColliderRec*>(s0->getUserPointer());
    const auto* c1 = static_cast<const ColliderRec*>(s1->getUserPointer());
    if (!c0 || !c1) return true;
    if ((c0->desc.only_triggers && !c1->desc.trigger) ||
        (c1->desc.only_triggers && !c0->desc.trigger))
        return false;
    return layers_meet(c0->desc.layers, c0->desc.mask, c1->desc.layers, c1->desc.mask);
}

bool adjust_mesh_contact(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                         const btCollisionObjectWrapper* w1, int part1, int index1) {
    // The helper wants the triangle's side first, hence w1 before w0. It leaves meshes without
    // edge information alone.
    if (w1->getCollisionShape()->getShapeType() == TRIANGLE_SHAPE_PROXYTYPE)
        btAdjustInternalEdgeContacts(cp, w1, w0, part1, index1);
    return false;
}

} // namespace tarmac::bullet

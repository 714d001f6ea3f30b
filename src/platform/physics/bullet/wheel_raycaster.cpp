/*
 * Finds what a wheel's ray hits first. castRay hands a Search to the broadphase, which calls
 * process for each candidate object; process drops what a wheel must ignore and passes the
 * remaining shapes to test. Boxes are solved exactly by ray_box, other shapes by Bullet's own ray
 * test, and both write to the same closest result, so they compete on the fraction along the ray.
 */
#include "platform/physics/bullet/wheel_raycaster.hpp"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>

namespace tarmac::bullet {

bool ray_box(const btVector3& from, const btVector3& to, const btVector3& half, btScalar& fraction,
             btVector3& normal) {
    const btVector3 d = to - from;
    btScalar enter = -BT_LARGE_FLOAT, leave = BT_LARGE_FLOAT;
    int enter_axis = -1;
    for (int a = 0; a < 3; ++a) {
        // A ray parallel to this pair of faces never crosses them: it either misses the box or is
        // limited by the other axes alone. This also avoids dividing by zero.
        if (std::abs(d[a]) < 1e-9f) {
            if (from[a] < -half[a] || from[a] > half[a]) return false;
            continue;
        }
        // The ray is inside the box between the latest entry and the earliest exit over the axes.
        // From y = 3 to y = -1 with a half height of 1, t0 is 1 and t1 is 0.5; swapped, the ray
        // enters at 0.5 through the top, and the normal is +y.
        btScalar t0 = (-half[a] - from[a]) / d[a];
        btScalar t1 = (half[a] - from[a]) / d[a];
        if (t0 > t1) std::swap(t0, t1);
        if (t0 > enter) {
            enter = t0;
            enter_axis = a;
        }
        leave = std::min(leave, t1);
        if (enter > leave) return false;
    }
    // The box lies wholly behind the start or beyond the end of the ray.
    if (leave < 0.0f || enter > 1.0f) return false;
    normal.setZero();
    if (enter >= 0.0f && enter_axis >= 0) {
        fraction = enter;
        normal[enter_axis] = d[enter_axis] > 0.0f ? -1.0f : 1.0f;
        return true;
    }
    // Inside: out through the nearest face.
    int best = 1;
    // In a box of half extents (5, 1, 5), a start at (0, 0.7, 0) is 5 from the side faces and 0.3
    // from the top, so the normal is +y.
    btScalar depth = BT_LARGE_FLOAT;
    for (int a = 0; a < 3; ++a) {
        const btScalar to_face = half[a] - std::abs(from[a]);
        if (to_face < depth) {
            depth = to_face;
            best = a;
        }
    }
    fraction = 0.0f;
    normal[best] = from[best] >= 0.0f ? 1.0f : -1.0f;
    return true;
}

namespace {

struct Search : btBroadphaseRayCallback {
    Search(const btVector3& a, const btVector3& b, const BodyRec& own_body)
        : from(a), to(b), own(own_body), best(a, b) {
        const btVector3 dir = (b - a).normalized();
        for (int i = 0; i < 3; ++i) {
            // The large number stands in for infinity on an axis the ray does not move along.
            m_rayDirectionInverse[i] = dir[i] == 0.0f ? BT_LARGE_FLOAT : 1.0f / dir[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0.0f;
        }
        m_lambda_max = dir.dot(b - a);
        best.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    }

    // Each path returns true, so no hit ends the search early: a nearer object may still come.
    bool process(const btBroadphaseProxy* proxy) override {
        auto* obj = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (!obj->hasContactResponse() || !btRigidBody::upcast(obj)) return true;
        const auto* rec = static_cast<const ObjectRec*>(obj->getUserPointer());
        // The owner test covers the car's body and also the triggers riding on it.
        if (rec && (rec->owner == &own || rec->only_triggers)) return true;
        const btCollisionShape* shape = obj->getCollisionShape();
        const btTransform& pose = obj->getWorldTransform();
        if (shape->isCompound()) {
            const auto* compound = static_cast<const btCompoundShape*>(shape);
            for (int i = 0; i < compound->getNumChildShapes(); ++i) {
                // Wheels roll over another car's nose: it touches triggers only.
                const auto* c = static_cast<const ColliderRec*>(
                    compound->getChildShape(i)->getUserPointer());
                if (c && c->desc.only_triggers) continue;
                test(obj, compound->getChildShape(i), pose * compound->getChildTransform(i));
            }
        } else {
            test(obj, shape, pose);
        }
        return true;
    }

    void test(btCollisionObject* obj, const btCollisionShape* shape, const btTransform& pose) {
        if (shape->getShapeType() != BOX_SHAPE_PROXYTYPE) {
            btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), from),
                                            btTransform(btQuaternion::getIdentity(), to), obj,
                                            shape, pose, best);
            return;
        }
        const auto* box = static_cast<const btBoxShape*>(shape);
        // Moving the ray into the box's frame keeps lengths, so the fraction found there holds in
        // the world too. The normal only needs turning back.
        const btTransform inv = pose.inverse();
        btScalar fraction = 0.0f;
        btVector3 normal;
        if (!ray_box(inv * from, inv * to, box->getHalfExtentsWithMargin(), fraction, normal))
            return;
        // The fraction starts at 1, so a box touched just at the ray's end is no hit.
        if (fraction >= best.m_closestHitFraction) return;
        best.m_closestHitFraction = fraction;
        best.m_collisionObject = obj;
        best.m_hitNormalWorld = pose.getBasis() * normal;
        best.m_hitPointWorld = from.lerp(to, fraction);
    }

    btVector3 from, to;
    const BodyRec& own;
    btCollisionWorld::ClosestRayResultCallback best;
};

} // namespace

void* WheelRaycaster::castRay(const btVector3& from, const btVector3& to,
                              btVehicleRaycasterResult& result) {
    Search search(from, to, m_own);
    m_world.getBroadphase()->rayTest(from, to, search);
    // On a miss the result is left unwritten, and null tells the vehicle that the wheel has no
    // ground.
    if (!search.best.hasHit()) return nullptr;
    result.m_hitPointInWorld = search.best.m_hitPointWorld;
    result.m_hitNormalInWorld = search.best.m_hitNormalWorld.normalized();
    result.m_distFraction = search.best.m_closestHitFraction;
    return const_cast<btCollisionObject*>(search.best.m_collisionObject);
}

} // namespace tarmac::bullet

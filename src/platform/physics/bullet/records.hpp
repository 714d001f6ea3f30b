#pragma once

// What the body world keeps for each thing it holds, next to the Bullet objects that stand for
// it. Only the physics module's own sources include this (it names Bullet's types).

#include "platform/physics/body_world.hpp"

#include <BulletCollision/CollisionShapes/btTriangleInfoMap.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

namespace tarmac::bullet {

inline constexpr float gravity = 9.81f;

inline btVector3 to_bt(glm::vec3 v) {
    return {v.x, v.y, v.z};
}
inline glm::vec3 to_glm(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion to_bt(const glm::quat& q) {
    return {q.x, q.y, q.z, q.w};
}
inline glm::quat to_glm(const btQuaternion& q) {
    return {q.w(), q.x(), q.y(), q.z()};
}
inline btTransform to_bt(const Pose& p) {
    return btTransform(to_bt(p.rotation), to_bt(p.position));
}
inline Pose to_pose(const btTransform& t) {
    return {to_glm(t.getOrigin()), to_glm(t.getRotation())};
}

struct BodyRec;
struct ColliderRec;
struct VehicleRec;

// What each Bullet collision object of ours points back to (its user pointer).
struct ObjectRec {
    const BodyRec* owner = nullptr; // the body this object is or rides on; none for loose ones
    BodyRec* body = nullptr;        // set when the object is a body (a compound of its solids)
    ColliderRec* single = nullptr;  // set when the object is one collider's own
    bool trigger = false;
    bool only_triggers = false; // a loose collider that meets triggers only
    bool moving = false;        // a dynamic or kinematic body, or rides on one
    bool dynamic = false;       // pushed by contacts
    std::uint32_t layers = 0;
    std::uint32_t mask = 0;
};

struct ColliderRec {
    ColliderId id;
    ColliderDesc desc;
    BodyRec* body = nullptr;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btTriangleIndexVertexArray> mesh_array;
    std::unique_ptr<btTriangleInfoMap> edge_info;
    // Its own collision object: a trigger, or a solid collider not part of a body.
    std::unique_ptr<btCollisionObject> object;
    ObjectRec tag;
    bool in_world = false;
};

// Bullet reads a kinematic body's pose from its motion state at each step.
struct KinematicTarget : btMotionState {
    btTransform pose = btTransform::getIdentity();
    void getWorldTransform(btTransform& out) const override { out = pose; }
    void setWorldTransform(const btTransform&) override {}
};

struct BodyRec {
    BodyId id;
    BodyDesc desc;
    std::unique_ptr<btCompoundShape> shape;
    KinematicTarget target;
    std::unique_ptr<btRigidBody> body;
    std::vector<ColliderRec*> solids; // in the order of the compound's children
    std::vector<ColliderRec*> riders; // triggers that follow the body
    ObjectRec tag;
    VehicleRec* vehicle = nullptr;
    bool in_world = false;

    // The centre of mass in the body's own frame: Bullet places bodies by it.
    Pose com() const { return {desc.center_of_mass, {1.0f, 0.0f, 0.0f, 0.0f}}; }
};

} // namespace tarmac::bullet

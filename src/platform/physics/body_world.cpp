#include "platform/physics/body_world.hpp"

#include "platform/core/errors.hpp"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <BulletCollision/CollisionShapes/btTriangleInfoMap.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <string>

namespace tarmac {

namespace {

constexpr float gravity = 9.81f;

btVector3 to_bt(glm::vec3 v) {
    return {v.x, v.y, v.z};
}
glm::vec3 to_glm(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
btQuaternion to_bt(const glm::quat& q) {
    return {q.x, q.y, q.z, q.w};
}
glm::quat to_glm(const btQuaternion& q) {
    return {q.w(), q.x(), q.y(), q.z()};
}
btTransform to_bt(const Pose& p) {
    return btTransform(to_bt(p.rotation), to_bt(p.position));
}
Pose to_pose(const btTransform& t) {
    return {to_glm(t.getOrigin()), to_glm(t.getRotation())};
}

struct BodyRec;
struct ColliderRec;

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

struct VehicleRec;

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

// Where a ray from `from` to `to` (in the box's frame) first meets a box: the fraction along the
// ray and the face's normal. A ray starting inside meets it at once, on the nearest face, so
// that a wheel pushed into the ground pushes back out.
bool ray_box(const btVector3& from, const btVector3& to, const btVector3& half, btScalar& fraction,
             btVector3& normal) {
    const btVector3 d = to - from;
    btScalar enter = -BT_LARGE_FLOAT, leave = BT_LARGE_FLOAT;
    int enter_axis = -1;
    for (int a = 0; a < 3; ++a) {
        if (std::abs(d[a]) < 1e-9f) {
            if (from[a] < -half[a] || from[a] > half[a]) return false;
            continue;
        }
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
    if (leave < 0.0f || enter > 1.0f) return false;
    normal.setZero();
    if (enter >= 0.0f && enter_axis >= 0) {
        fraction = enter;
        normal[enter_axis] = d[enter_axis] > 0.0f ? -1.0f : 1.0f;
        return true;
    }
    // Inside: out through the nearest face.
    int best = 1;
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

// The ray of one wheel: skips what a tyre cannot stand on (triggers, the car's own pieces) and
// meets boxes exactly. Bullet's own raycaster takes the closest hit, so a checkpoint across the
// road lifted every wheel; and its ray test against convex shapes is iterative and loses big
// boxes (measured: 6 cm off on a 400 m box, half the rays missing 300 m from the centre of a
// 4 km one, even with the GJK cast), so a car on a large flat ground bobbed and fell through.
class WheelRaycaster : public btVehicleRaycaster {
  public:
    WheelRaycaster(btDynamicsWorld& world, const BodyRec& own) : m_world(world), m_own(own) {}

    void* castRay(const btVector3& from, const btVector3& to,
                  btVehicleRaycasterResult& result) override {
        Search search(from, to, m_own);
        m_world.getBroadphase()->rayTest(from, to, search);
        if (!search.best.hasHit()) return nullptr;
        result.m_hitPointInWorld = search.best.m_hitPointWorld;
        result.m_hitNormalInWorld = search.best.m_hitNormalWorld.normalized();
        result.m_distFraction = search.best.m_closestHitFraction;
        return const_cast<btCollisionObject*>(search.best.m_collisionObject);
    }

  private:
    struct Search : btBroadphaseRayCallback {
        Search(const btVector3& a, const btVector3& b, const BodyRec& own_body)
            : from(a), to(b), own(own_body), best(a, b) {
            const btVector3 dir = (b - a).normalized();
            for (int i = 0; i < 3; ++i) {
                m_rayDirectionInverse[i] = dir[i] == 0.0f ? BT_LARGE_FLOAT : 1.0f / dir[i];
                m_signs[i] = m_rayDirectionInverse[i] < 0.0f;
            }
            m_lambda_max = dir.dot(b - a);
            best.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
        }

        bool process(const btBroadphaseProxy* proxy) override {
            auto* obj = static_cast<btCollisionObject*>(proxy->m_clientObject);
            if (!obj->hasContactResponse() || !btRigidBody::upcast(obj)) return true;
            const auto* rec = static_cast<const ObjectRec*>(obj->getUserPointer());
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
            const btTransform inv = pose.inverse();
            btScalar fraction = 0.0f;
            btVector3 normal;
            if (!ray_box(inv * from, inv * to, box->getHalfExtentsWithMargin(), fraction, normal))
                return;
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

    btDynamicsWorld& m_world;
    const BodyRec& m_own;
};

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

bool layers_meet(std::uint32_t layers_a, std::uint32_t mask_a, std::uint32_t layers_b,
                 std::uint32_t mask_b) {
    return (layers_a & mask_b) != 0 && (layers_b & mask_a) != 0;
}

// Which pairs of objects Bullet looks at closely at all.
bool objects_meet(const ObjectRec& a, const ObjectRec& b) {
    if (a.owner && a.owner == b.owner) return false; // a car's trigger never sees the car
    if (a.trigger && b.trigger) return false;
    if ((a.only_triggers && !b.trigger) || (b.only_triggers && !a.trigger)) return false;
    if (!a.moving && !b.moving) return false; // nothing there can ever change
    if (!a.trigger && !b.trigger && !a.dynamic && !b.dynamic) return false; // nobody to push
    return layers_meet(a.layers, a.mask, b.layers, b.mask);
}

struct PairFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        const auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
        const auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
        const auto* r0 = static_cast<const ObjectRec*>(o0->getUserPointer());
        const auto* r1 = static_cast<const ObjectRec*>(o1->getUserPointer());
        if (!r0 || !r1) return true;
        return objects_meet(*r0, *r1);
    }
};

// Bullet filters whole bodies; this filters the colliders inside a body's compound shape, so a
// collider of a car keeps its own layers. Bullet only offers process-wide hooks for this and for
// contact adjustment below; both read everything from the shapes and hold no state.
bool child_shapes_meet(const btCollisionShape* s0, const btCollisionShape* s1) {
    const auto* c0 = static_cast<const ColliderRec*>(s0->getUserPointer());
    const auto* c1 = static_cast<const ColliderRec*>(s1->getUserPointer());
    if (!c0 || !c1) return true;
    if ((c0->desc.only_triggers && !c1->desc.trigger) ||
        (c1->desc.only_triggers && !c0->desc.trigger))
        return false;
    return layers_meet(c0->desc.layers, c0->desc.mask, c1->desc.layers, c1->desc.mask);
}

// Smooths contacts on the inner edges of the road mesh, so a car sliding across two triangles
// is not kicked up by the edge between them. Bullet puts the mesh second in such manifolds.
bool adjust_mesh_contact(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                         const btCollisionObjectWrapper* w1, int part1, int index1) {
    if (w1->getCollisionShape()->getShapeType() == TRIANGLE_SHAPE_PROXYTYPE)
        btAdjustInternalEdgeContacts(cp, w1, w0, part1, index1);
    return false;
}

void validate_shape(const Shape& s) {
    switch (s.type) {
    case Shape::Type::box:
        if (!(s.half_extents.x > 0.0f && s.half_extents.y > 0.0f && s.half_extents.z > 0.0f))
            throw ConfigError("a box collider needs a positive size");
        return;
    case Shape::Type::sphere:
        if (!(s.radius > 0.0f)) throw ConfigError("a sphere collider needs a positive radius");
        return;
    case Shape::Type::capsule:
        if (!(s.radius > 0.0f)) throw ConfigError("a capsule collider needs a positive radius");
        if (s.axis < 0 || s.axis > 2) throw ConfigError("a capsule's direction must be 0, 1 or 2");
        return;
    case Shape::Type::mesh: {
        if (!s.mesh || s.mesh->indices.empty() || s.mesh->indices.size() % 3 != 0)
            throw ConfigError("a mesh collider needs triangles (three indices each)");
        const auto count = s.mesh->vertices.size();
        if (count > static_cast<std::size_t>(std::numeric_limits<int>::max()))
            throw ConfigError("a mesh collider has too many vertices");
        for (std::uint32_t i : s.mesh->indices)
            if (i >= count)
                throw ConfigError("a mesh collider's index " + std::to_string(i) + " is past its " +
                                  std::to_string(count) + " vertices");
        return;
    }
    }
}

void make_shape(ColliderRec& c) {
    const Shape& s = c.desc.shape;
    switch (s.type) {
    case Shape::Type::box:
        c.shape = std::make_unique<btBoxShape>(to_bt(s.half_extents));
        break;
    case Shape::Type::sphere:
        c.shape = std::make_unique<btSphereShape>(s.radius);
        break;
    case Shape::Type::capsule: {
        // Our height is end to end; Bullet's is between the centres of the caps.
        const float middle = std::max(s.height - 2.0f * s.radius, 0.0f);
        if (s.axis == 0)
            c.shape = std::make_unique<btCapsuleShapeX>(s.radius, middle);
        else if (s.axis == 2)
            c.shape = std::make_unique<btCapsuleShapeZ>(s.radius, middle);
        else
            c.shape = std::make_unique<btCapsuleShape>(s.radius, middle);
        break;
    }
    case Shape::Type::mesh: {
        const CollisionMesh& m = *s.mesh;
        btIndexedMesh part;
        part.m_numTriangles = static_cast<int>(m.indices.size() / 3);
        part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(m.indices.data());
        part.m_triangleIndexStride = 3 * static_cast<int>(sizeof(std::uint32_t));
        part.m_numVertices = static_cast<int>(m.vertices.size());
        part.m_vertexBase = reinterpret_cast<const unsigned char*>(m.vertices.data());
        part.m_vertexStride = static_cast<int>(sizeof(glm::vec3));
        part.m_indexType = PHY_INTEGER;
        part.m_vertexType = PHY_FLOAT;
        c.mesh_array = std::make_unique<btTriangleIndexVertexArray>();
        c.mesh_array->addIndexedMesh(part, PHY_INTEGER);
        auto mesh = std::make_unique<btBvhTriangleMeshShape>(c.mesh_array.get(), true);
        c.edge_info = std::make_unique<btTriangleInfoMap>();
        btGenerateInternalEdgeInfo(mesh.get(), c.edge_info.get());
        c.shape = std::move(mesh);
        break;
    }
    }
    c.shape->setUserPointer(&c);
}

struct PairKey {
    ColliderId lo, hi;
    bool trigger = false;
    int apart = 0; // steps a solid pair has been apart while still counted as touching
    auto operator<=>(const PairKey& o) const {
        if (const auto first = lo <=> o.lo; first != 0) return first;
        return hi <=> o.hi;
    }
    bool operator==(const PairKey& o) const { return lo == o.lo && hi == o.hi; }
};

} // namespace

struct BodyWorld::Impl {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    PairFilter filter;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};

    std::map<BodyId, std::unique_ptr<BodyRec>> bodies;
    std::map<ColliderId, std::unique_ptr<ColliderRec>> colliders;
    std::map<VehicleId, std::unique_ptr<VehicleRec>> vehicles;
    std::uint32_t next_body = 1, next_collider = 1, next_vehicle = 1;

    // The touching pairs after the last step, sorted.
    std::vector<PairKey> pairs;
    // Scratch for one step's scan.
    struct Touch {
        PairKey key;
        float distance;
    };
    std::vector<Touch> touches;
    std::vector<PairKey> current, next;
    static constexpr int solid_grace = 3; // steps

    Impl() {
        config.setConvexConvexMultipointIterations(3, 3);
        gContactAddedCallback = adjust_mesh_contact;
        gCompoundChildShapePairCallback = child_shapes_meet;
        gCompoundCompoundChildShapePairCallback = child_shapes_meet;
        broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
        // Static against kinematic pairs are normal here (a trigger on the road, a showroom
        // turntable); Bullet would print a warning the first time it sees one.
        dispatcher.setDispatcherFlags(dispatcher.getDispatcherFlags() |
                                      btCollisionDispatcher::CD_STATIC_STATIC_REPORTED);
        world.setGravity(btVector3(0.0f, -gravity, 0.0f));
        // Static things update their bounds when moved (set_collider_pose), not every step.
        world.setForceUpdateAllAabbs(false);
    }

    ~Impl() { clear(); }

    void clear() {
        for (auto& [id, v] : vehicles)
            world.removeAction(v->vehicle.get());
        vehicles.clear();
        for (auto& [id, c] : colliders)
            if (c->in_world) world.removeCollisionObject(c->object.get());
        for (auto& [id, b] : bodies)
            if (b->in_world) world.removeRigidBody(b->body.get());
        colliders.clear();
        bodies.clear();
        pairs.clear();
    }

    BodyRec& body(BodyId id) const {
        auto it = bodies.find(id);
        if (it == bodies.end()) throw ConfigError("no such physics body");
        return *it->second;
    }
    ColliderRec& collider(ColliderId id) const {
        auto it = colliders.find(id);
        if (it == colliders.end()) throw ConfigError("no such collider");
        return *it->second;
    }
    VehicleRec& vehicle(VehicleId id) const {
        auto it = vehicles.find(id);
        if (it == vehicles.end()) throw ConfigError("no such car");
        return *it->second;
    }

    // --- poses ----------------------------------------------------------------------------

    static Pose body_pose(const BodyRec& b) {
        const btTransform& t =
            b.desc.type == BodyType::kinematic ? b.target.pose : b.body->getCenterOfMassTransform();
        return to_pose(t) * b.com().inverse();
    }

    void set_body_pose(BodyRec& b, const Pose& pose) {
        const btTransform t = to_bt(pose * b.com());
        if (b.desc.type == BodyType::kinematic) {
            b.target.pose = t;
            return;
        }
        b.body->setWorldTransform(t);
        b.body->setInterpolationWorldTransform(t);
        if (b.desc.type == BodyType::dynamic) b.body->activate(true);
        if (b.in_world) world.updateSingleAabb(b.body.get());
    }

    // --- bodies ---------------------------------------------------------------------------

    // Puts the body back together after its colliders or settings changed: a new compound of
    // its solids, new mass properties, and a fresh entry in the world so that Bullet forgets
    // pairs that may no longer hold.
    void rebuild(BodyRec& b) {
        const Pose pose = body_pose(b);
        if (b.in_world) {
            world.removeRigidBody(b.body.get());
            b.in_world = false;
        }
        auto shape = std::make_unique<btCompoundShape>();
        const Pose to_com = b.com().inverse();
        b.tag.layers = 0;
        b.tag.mask = 0;
        for (ColliderRec* c : b.solids) {
            shape->addChildShape(to_bt(to_com * c->desc.pose), c->shape.get());
            b.tag.layers |= c->desc.layers;
            b.tag.mask |= c->desc.mask;
        }
        b.body->setCollisionShape(shape.get());
        b.shape = std::move(shape);

        const BodyDesc& d = b.desc;
        int flags = b.body->getCollisionFlags() &
                    ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
        b.body->setMotionState(nullptr);
        if (d.type == BodyType::dynamic) {
            btVector3 inertia(0.0f, 0.0f, 0.0f);
            if (!b.solids.empty()) b.shape->calculateLocalInertia(d.mass, inertia);
            b.body->setMassProps(d.mass, inertia);
            b.body->setAngularFactor(d.freeze_rotation ? btVector3(0, 0, 0) : btVector3(1, 1, 1));
        } else {
            b.body->setMassProps(0.0f, btVector3(0.0f, 0.0f, 0.0f));
            b.body->setLinearVelocity(btVector3(0, 0, 0));
            b.body->setAngularVelocity(btVector3(0, 0, 0));
            flags |= d.type == BodyType::kinematic ? btCollisionObject::CF_KINEMATIC_OBJECT
                                                   : btCollisionObject::CF_STATIC_OBJECT;
        }
        b.body->setCollisionFlags(flags);
        b.body->updateInertiaTensor();
        b.body->setFriction(d.friction);
        b.body->setRestitution(d.restitution);
        b.body->setDamping(d.linear_damping, d.angular_damping);
        b.body->setCcdMotionThreshold(0.0f);
        if (d.continuous && d.type == BodyType::dynamic && !b.solids.empty()) {
            btVector3 lo, hi;
            b.shape->getAabb(btTransform::getIdentity(), lo, hi);
            const btVector3 size = hi - lo;
            const float thinnest = std::min({size.x(), size.y(), size.z()});
            b.body->setCcdMotionThreshold(0.5f * thinnest);
            b.body->setCcdSweptSphereRadius(0.2f * thinnest);
        }
        b.body->forceActivationState(
            d.type != BodyType::fixed && d.never_sleep ? DISABLE_DEACTIVATION : ACTIVE_TAG);
        if (d.type == BodyType::kinematic) {
            b.body->forceActivationState(DISABLE_DEACTIVATION);
            b.body->setMotionState(&b.target);
        }
        b.tag.moving = d.type != BodyType::fixed;
        b.tag.dynamic = d.type == BodyType::dynamic;
        set_body_pose(b, pose);
        world.addRigidBody(b.body.get(), -1, -1);
        b.in_world = true;
        if (d.type == BodyType::dynamic) b.body->activate(true);
        // Its riding triggers take on whether the body moves.
        for (ColliderRec* r : b.riders) {
            r->tag.moving = b.tag.moving;
            readd(*r);
        }
    }

    // New settings for a body, keeping its own frame where it is even when its centre of mass
    // moves.
    void change_desc(BodyRec& b, const BodyDesc& desc) {
        const Pose pose = body_pose(b);
        b.desc = desc;
        b.target.pose = to_bt(pose * b.com());
        set_body_pose(b, pose);
        rebuild(b);
    }

    // --- colliders ------------------------------------------------------------------------

    void readd(ColliderRec& c) {
        if (c.in_world) world.removeCollisionObject(c.object.get());
        if (auto* rb = btRigidBody::upcast(c.object.get()))
            world.addRigidBody(rb, -1, -1);
        else
            world.addCollisionObject(c.object.get(), -1, -1);
        c.in_world = true;
    }

    void forget_pairs(ColliderId id) {
        std::erase_if(pairs, [id](const PairKey& k) { return k.lo == id || k.hi == id; });
    }

    ColliderRec* collider_in(const ObjectRec& obj, int child) const {
        if (obj.single) return obj.single;
        if (!obj.body) return nullptr;
        const auto& solids = obj.body->solids;
        if (child >= 0 && static_cast<std::size_t>(child) < solids.size())
            return solids[static_cast<std::size_t>(child)];
        return solids.size() == 1 ? solids.front() : nullptr;
    }

    // --- cars -----------------------------------------------------------------------------

    // The velocity the car moved with in the last step. The car's springs and tyres act after
    // Bullet has moved the body, so right after a step a car standing still carries the upward
    // push that cancels the next step's gravity (0.2 m/s, measured) and would never read 0 mph.
    static btVector3 travel_velocity(const btRigidBody& body) {
        return body.getInterpolationLinearVelocity();
    }

    void build_vehicle(VehicleRec& v) {
        if (v.vehicle) world.removeAction(v.vehicle.get());
        BodyRec& b = *v.chassis;
        const VehicleTuning& t = v.model.tuning();
        if (!(t.mass > 0.0f)) throw ConfigError("a car needs a positive mass");
        if (!(t.wheel_radius > 0.0f)) throw ConfigError("a car needs a positive wheel radius");
        BodyDesc desc = b.desc;
        desc.mass = t.mass;
        desc.center_of_mass = t.center_of_mass;
        desc.never_sleep = true; // the car's own impulses never wake a sleeping body
        desc.continuous = true;
        desc.freeze_rotation = false;
        change_desc(b, desc);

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

    void before_step(VehicleRec& v) {
        btRigidBody& body = *v.chassis->body;
        const btVector3 vel = travel_velocity(body);
        const btVector3 fwd = body.getCenterOfMassTransform().getBasis().getColumn(2);
        DriveSense sense;
        sense.forward_speed = vel.dot(fwd);
        sense.speed = vel.length();
        sense.wheels_on_ground = v.status.wheels_on_ground;
        const btVector3 ground = v.ground;
        const DriveCommand cmd = v.model.update(v.input, sense, step_length);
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

    void after_step(VehicleRec& v) {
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
            if (ws.in_contact) {
                ++s.wheels_on_ground;
                v.ground += w.m_raycastInfo.m_contactNormalWS;
            }
            v.vehicle->updateWheelTransform(i, false);
            ws.position = to_glm(w.m_worldTransform.getOrigin());
            ws.rotation = to_glm(w.m_worldTransform.getRotation());
        }
    }

    // --- events ---------------------------------------------------------------------------

    void scan(std::vector<PhysicsEvent>& events) {
        touches.clear();
        const int manifolds = dispatcher.getNumManifolds();
        for (int i = 0; i < manifolds; ++i) {
            const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            const int points = m->getNumContacts();
            if (points == 0) continue;
            const auto* r0 = static_cast<const ObjectRec*>(m->getBody0()->getUserPointer());
            const auto* r1 = static_cast<const ObjectRec*>(m->getBody1()->getUserPointer());
            if (!r0 || !r1) continue;
            for (int j = 0; j < points; ++j) {
                const btManifoldPoint& pt = m->getContactPoint(j);
                const ColliderRec* c0 = collider_in(*r0, pt.m_index0);
                const ColliderRec* c1 = collider_in(*r1, pt.m_index1);
                if (!c0 || !c1 || c0 == c1) continue;
                PairKey key{std::min(c0->id, c1->id), std::max(c0->id, c1->id),
                            c0->desc.trigger || c1->desc.trigger};
                touches.push_back({key, pt.getDistance()});
            }
        }
        std::sort(touches.begin(), touches.end(), [](const Touch& a, const Touch& b) {
            return a.key < b.key || (a.key == b.key && a.distance < b.distance);
        });

        // A pair starts touching when a point reaches zero distance and keeps touching while
        // Bullet keeps any point for it: a box resting on the ground jitters around zero and
        // must not begin a new collision every other step.
        current.clear();
        for (std::size_t i = 0; i < touches.size(); ++i) {
            if (i > 0 && touches[i].key == touches[i - 1].key) continue; // closest point first
            const Touch& t = touches[i];
            const bool was = std::binary_search(pairs.begin(), pairs.end(), t.key);
            if (t.distance <= 0.0f || was) current.push_back(t.key);
        }

        std::vector<PhysicsEvent> leaves, enters, collides;
        auto event = [this](PhysicsEvent::Kind kind, const PairKey& k) {
            const ColliderRec& lo = collider(k.lo);
            const ColliderRec& hi = collider(k.hi);
            const bool swap = kind != PhysicsEvent::Kind::collide && !lo.desc.trigger;
            const ColliderRec& a = swap ? hi : lo;
            const ColliderRec& b = swap ? lo : hi;
            return PhysicsEvent{kind, a.id, b.id, a.desc.key, b.desc.key};
        };
        next.clear();
        std::size_t i = 0, j = 0;
        while (i < pairs.size() || j < current.size()) {
            if (j == current.size() || (i < pairs.size() && pairs[i] < current[j])) {
                PairKey k = pairs[i++];
                if (k.trigger) {
                    leaves.push_back(event(PhysicsEvent::Kind::leave, k));
                } else if (++k.apart < solid_grace) {
                    // Bullet drops the contact of a sliding body for a single step now and
                    // then (a sphere sliding on a box: once every 35 steps, measured). Solid
                    // pairs must stay apart a moment before a touch counts as a new collision.
                    next.push_back(k);
                }
            } else if (i == pairs.size() || current[j] < pairs[i]) {
                const PairKey& k = current[j++];
                if (k.trigger)
                    enters.push_back(event(PhysicsEvent::Kind::enter, k));
                else
                    collides.push_back(event(PhysicsEvent::Kind::collide, k));
                next.push_back(k);
            } else {
                next.push_back(current[j++]);
                ++i;
            }
        }
        pairs.swap(next);
        auto by_ids = [](const PhysicsEvent& x, const PhysicsEvent& y) {
            return std::tie(x.a, x.b) < std::tie(y.a, y.b);
        };
        for (auto* list : {&leaves, &enters, &collides}) {
            std::sort(list->begin(), list->end(), by_ids);
            events.insert(events.end(), list->begin(), list->end());
        }
    }
};

// --- BodyWorld -------------------------------------------------------------------------------

void check_shape(const Shape& shape) {
    validate_shape(shape);
}

BodyWorld::BodyWorld() : m_impl(std::make_unique<Impl>()) {}
BodyWorld::~BodyWorld() = default;

BodyId BodyWorld::add_body(const BodyDesc& desc, const Pose& pose) {
    if (desc.type == BodyType::dynamic && !(desc.mass > 0.0f))
        throw ConfigError("a moving body needs a positive mass");
    auto rec = std::make_unique<BodyRec>();
    BodyRec& b = *rec;
    b.id = BodyId{m_impl->next_body++};
    b.desc = desc;
    b.tag.owner = &b;
    b.tag.body = &b;
    b.target.pose = to_bt(pose * b.com());
    btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, nullptr);
    b.body = std::make_unique<btRigidBody>(info);
    b.body->setUserPointer(&b.tag);
    b.body->setWorldTransform(b.target.pose);
    m_impl->bodies.emplace(b.id, std::move(rec));
    m_impl->rebuild(b);
    return b.id;
}

void BodyWorld::remove_body(BodyId id) {
    BodyRec& b = m_impl->body(id);
    if (b.vehicle) remove_vehicle(b.vehicle->id);
    std::vector<ColliderId> own;
    for (ColliderRec* c : b.solids)
        own.push_back(c->id);
    for (ColliderRec* c : b.riders)
        own.push_back(c->id);
    b.solids.clear();
    b.riders.clear();
    for (ColliderId c : own) {
        ColliderRec& rec = m_impl->collider(c);
        if (rec.in_world) m_impl->world.removeCollisionObject(rec.object.get());
        m_impl->forget_pairs(c);
        m_impl->colliders.erase(c);
    }
    if (b.in_world) m_impl->world.removeRigidBody(b.body.get());
    m_impl->bodies.erase(id);
}

void BodyWorld::set_body_desc(BodyId id, const BodyDesc& desc) {
    BodyRec& b = m_impl->body(id);
    if (b.vehicle && desc.type != BodyType::dynamic)
        throw ConfigError("a car's body must stay dynamic");
    BodyDesc next = desc;
    if (b.vehicle) {
        // The car decides its own mass and balance (its tuning checks them).
        next.mass = b.desc.mass;
        next.center_of_mass = b.desc.center_of_mass;
        next.never_sleep = true;
        next.continuous = true;
        next.freeze_rotation = false;
    }
    if (next.type == BodyType::dynamic && !(next.mass > 0.0f))
        throw ConfigError("a moving body needs a positive mass");
    m_impl->change_desc(b, next);
}

void BodyWorld::set_body_pose(BodyId id, const Pose& pose) {
    m_impl->set_body_pose(m_impl->body(id), pose);
}

Pose BodyWorld::body_pose(BodyId id) const {
    return Impl::body_pose(m_impl->body(id));
}

glm::vec3 BodyWorld::linear_velocity(BodyId id) const {
    return to_glm(m_impl->body(id).body->getLinearVelocity());
}

void BodyWorld::set_linear_velocity(BodyId id, glm::vec3 v) {
    BodyRec& b = m_impl->body(id);
    if (b.desc.type != BodyType::dynamic) return;
    b.body->setLinearVelocity(to_bt(v));
    b.body->activate(true);
}

glm::vec3 BodyWorld::angular_velocity(BodyId id) const {
    return to_glm(m_impl->body(id).body->getAngularVelocity());
}

void BodyWorld::set_angular_velocity(BodyId id, glm::vec3 w) {
    BodyRec& b = m_impl->body(id);
    if (b.desc.type != BodyType::dynamic) return;
    b.body->setAngularVelocity(to_bt(w));
    b.body->activate(true);
}

bool BodyWorld::has_body(BodyId id) const {
    return m_impl->bodies.count(id) != 0;
}

ColliderId BodyWorld::add_collider(const ColliderDesc& desc, BodyId body) {
    validate_shape(desc.shape);
    BodyRec* owner = body ? &m_impl->body(body) : nullptr;
    if (owner && desc.shape.type == Shape::Type::mesh)
        throw ConfigError("a mesh collider is static: it cannot be part of a body");
    auto rec = std::make_unique<ColliderRec>();
    ColliderRec& c = *rec;
    c.id = ColliderId{m_impl->next_collider++};
    c.desc = desc;
    c.body = owner;
    make_shape(c);
    m_impl->colliders.emplace(c.id, std::move(rec));

    if (owner && !desc.trigger) {
        owner->solids.push_back(&c);
        m_impl->rebuild(*owner);
        return c.id;
    }
    if (desc.trigger) {
        c.object = std::make_unique<btCollisionObject>();
        c.object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                                    btCollisionObject::CF_NO_CONTACT_RESPONSE);
        // Awake always: a trigger must notice a body that has fallen asleep inside it.
        c.object->forceActivationState(DISABLE_DEACTIVATION);
    } else {
        // Wheels stand only on rigid bodies, so static solids are rigid bodies of no mass.
        btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, c.shape.get());
        info.m_friction = 0.8f;
        c.object = std::make_unique<btRigidBody>(info);
    }
    c.object->setCollisionShape(c.shape.get());
    if (desc.shape.type == Shape::Type::mesh)
        c.object->setCollisionFlags(c.object->getCollisionFlags() |
                                    btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
    c.tag.single = &c;
    c.tag.owner = owner;
    c.tag.trigger = desc.trigger;
    c.tag.only_triggers = desc.only_triggers && !desc.trigger;
    c.tag.moving = owner && owner->desc.type != BodyType::fixed;
    c.tag.dynamic = false;
    c.tag.layers = desc.layers;
    c.tag.mask = desc.mask;
    c.object->setUserPointer(&c.tag);
    c.object->setWorldTransform(to_bt(owner ? Impl::body_pose(*owner) * desc.pose : desc.pose));
    if (owner) owner->riders.push_back(&c);
    m_impl->readd(c);
    return c.id;
}

void BodyWorld::remove_collider(ColliderId id) {
    ColliderRec& c = m_impl->collider(id);
    if (c.in_world) m_impl->world.removeCollisionObject(c.object.get());
    if (c.body) {
        std::erase(c.body->riders, &c);
        if (std::erase(c.body->solids, &c) != 0) m_impl->rebuild(*c.body);
    }
    m_impl->forget_pairs(id);
    m_impl->colliders.erase(id);
}

void BodyWorld::set_collider_pose(ColliderId id, const Pose& pose) {
    ColliderRec& c = m_impl->collider(id);
    c.desc.pose = pose;
    if (c.body && !c.desc.trigger) {
        BodyRec& b = *c.body;
        const auto it = std::find(b.solids.begin(), b.solids.end(), &c);
        b.shape->updateChildTransform(static_cast<int>(it - b.solids.begin()),
                                      to_bt(b.com().inverse() * pose), true);
        if (b.in_world) m_impl->world.updateSingleAabb(b.body.get());
        return;
    }
    c.object->setWorldTransform(to_bt(c.body ? Impl::body_pose(*c.body) * pose : pose));
    if (c.in_world) m_impl->world.updateSingleAabb(c.object.get());
}

void BodyWorld::set_collider_filter(ColliderId id, std::uint32_t layers, std::uint32_t mask) {
    ColliderRec& c = m_impl->collider(id);
    c.desc.layers = layers;
    c.desc.mask = mask;
    if (c.body && !c.desc.trigger) {
        m_impl->rebuild(*c.body);
        return;
    }
    c.tag.layers = layers;
    c.tag.mask = mask;
    m_impl->readd(c);
}

bool BodyWorld::has_collider(ColliderId id) const {
    return m_impl->colliders.count(id) != 0;
}

Pose BodyWorld::collider_world_pose(ColliderId id) const {
    const ColliderRec& c = m_impl->collider(id);
    if (c.body && !c.desc.trigger) return Impl::body_pose(*c.body) * c.desc.pose;
    return to_pose(c.object->getWorldTransform());
}

VehicleId BodyWorld::add_vehicle(BodyId chassis, const VehicleTuning& tuning) {
    BodyRec& b = m_impl->body(chassis);
    if (b.desc.type != BodyType::dynamic) throw ConfigError("a car's body must be dynamic");
    if (b.vehicle) throw ConfigError("this body is a car already");
    auto rec = std::make_unique<VehicleRec>();
    VehicleRec& v = *rec;
    v.id = VehicleId{m_impl->next_vehicle++};
    v.chassis = &b;
    v.model.set_tuning(tuning);
    v.raycaster = std::make_unique<WheelRaycaster>(m_impl->world, b);
    m_impl->build_vehicle(v);
    b.vehicle = &v;
    m_impl->after_step(v);
    m_impl->vehicles.emplace(v.id, std::move(rec));
    return v.id;
}

void BodyWorld::remove_vehicle(VehicleId id) {
    VehicleRec& v = m_impl->vehicle(id);
    m_impl->world.removeAction(v.vehicle.get());
    v.chassis->vehicle = nullptr;
    m_impl->vehicles.erase(id);
}

void BodyWorld::set_vehicle_tuning(VehicleId id, const VehicleTuning& tuning) {
    VehicleRec& v = m_impl->vehicle(id);
    v.model.set_tuning(tuning);
    m_impl->build_vehicle(v);
}

void BodyWorld::drive(VehicleId id, const DriveInput& input) {
    m_impl->vehicle(id).input = input;
}

const VehicleStatus& BodyWorld::vehicle_status(VehicleId id) const {
    return m_impl->vehicle(id).status;
}

bool BodyWorld::has_vehicle(VehicleId id) const {
    return m_impl->vehicles.count(id) != 0;
}

void BodyWorld::step(std::vector<PhysicsEvent>& events) {
    Impl& w = *m_impl;
    // Triggers riding on bodies go where their body is before the step looks for overlaps.
    for (auto& [id, b] : w.bodies) {
        if (b->riders.empty()) continue;
        const Pose pose = Impl::body_pose(*b);
        for (ColliderRec* r : b->riders)
            r->object->setWorldTransform(to_bt(pose * r->desc.pose));
    }
    for (auto& [id, v] : w.vehicles)
        w.before_step(*v);
    // Exactly one step of fixed length: brake impulses are per step, so a scaled step would
    // change how cars drive.
    w.world.stepSimulation(step_length, 1, step_length);
    for (auto& [id, v] : w.vehicles)
        w.after_step(*v);
    w.scan(events);
}

void BodyWorld::clear() {
    m_impl->clear();
}

std::size_t BodyWorld::body_count() const {
    return m_impl->bodies.size();
}
std::size_t BodyWorld::collider_count() const {
    return m_impl->colliders.size();
}

} // namespace tarmac

/*
 * Wraps a Bullet world behind handles: public calls look a handle up in one of three maps, then
 * edit the record and its Bullet object together. A collider is either a child of its body's
 * compound shape, a trigger with its own object riding on a body, or an object standing alone.
 * Adding or removing a solid, or changing a body's settings, goes through rebuild, which takes the
 * body out of the world and puts it back. A step places riding triggers, drives the cars,
 * simulates, reads the cars back and turns contact points into events.
 */
#include "platform/physics/body_world.hpp"

#include "platform/core/errors.hpp"
#include "platform/physics/bullet/collision_filter.hpp"
#include "platform/physics/bullet/memory_pool.hpp"
#include "platform/physics/bullet/raycast_car.hpp"
#include "platform/physics/bullet/records.hpp"
#include "platform/physics/bullet/shapes.hpp"
#include "platform/physics/contact_tracker.hpp"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>

#include <algorithm>
#include <map>
#include <utility>

// The body world's bookkeeping: bodies and their compound shapes, colliders, triggers riding on
// bodies, cars, and each step. Shapes, the collision filter, the wheel rays, the car and the
// contact events are in their own files.

namespace tarmac {

using namespace bullet;

namespace {

// Bullet's solver keeps its lists of a step's contacts from step to step and doubles one
// whenever a step has more contacts than any before it (five cars bumping in a bend). With
// room for a rough race from the start, that does not happen in the middle of one.
struct Solver : btSequentialImpulseConstraintSolver {
    // The pools are protected members of Bullet's solver, so it takes a derived type to reserve
    // room in them.
    Solver() {
        m_tmpSolverBodyPool.reserve(64);
        m_tmpSolverContactConstraintPool.reserve(128);
        m_tmpSolverContactFrictionConstraintPool.reserve(256);
        m_orderTmpConstraintPool.reserve(128);
        m_orderFrictionConstraintPool.reserve(256);
    }
};

} // namespace

struct BodyWorld::Impl {
    // The order of declaration matters: the dispatcher keeps the address of config, and the world
    // those of dispatcher, broadphase and solver, so each must be built before and destroyed after
    // what points at it.
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    PairFilter filter;
    btDbvtBroadphase broadphase;
    Solver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};

    // Records sit behind unique_ptr and keep their address for life, because tags, the solids and
    // riders lists and Bullet's user pointers refer to them by plain pointer. The maps iterate by
    // handle, so cars are driven in the order they were made.
    std::map<BodyId, std::unique_ptr<BodyRec>> bodies;
    std::map<ColliderId, std::unique_ptr<ColliderRec>> colliders;
    std::map<VehicleId, std::unique_ptr<VehicleRec>> vehicles;
    // The emptied records of colliders that left, map nodes and all: a race switches triggers
    // off and on as it goes (the next gate, the finish), and reusing them allocates nothing.
    std::vector<decltype(colliders)::node_type> spare_colliders;
    std::uint32_t next_body = 1, next_collider = 1, next_vehicle = 1;

    ContactTracker contacts;

    Impl() {
        spare_colliders.reserve(64); // the list itself grows only past that many at once
        // While a pair of convex shapes has fewer than three contact points, Bullet tests it again
        // with small rotations, up to three times, to find more points for a shape to rest on.
        config.setConvexConvexMultipointIterations(3, 3);
        // These callbacks are globals of Bullet, shared by every world in the process. Each Impl
        // sets the same functions, so making a second world changes nothing for the first.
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

    // The maps are declared after the Bullet world and so are destroyed before it. Without this
    // call the world would be left holding pointers to freed objects.
    ~Impl() { clear(); }

    // Objects leave the world before their records are freed, and cars go first because they refer
    // to their chassis. The id counters keep running, so a handle from before the clear finds
    // nothing afterwards instead of naming a newer thing.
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
        contacts.clear();
    }

    // A node holding an empty record under a new id, not yet in `colliders`.
    decltype(colliders)::node_type new_collider() {
        const ColliderId id{next_collider++};
        // std::map has no way to make a loose node, so without a spare one is emplaced and pulled
        // straight out again. A spare needs just a new key, which may be changed while the node is
        // outside the map.
        if (spare_colliders.empty())
            return colliders.extract(colliders.emplace(id, std::make_unique<ColliderRec>()).first);
        auto node = std::move(spare_colliders.back());
        spare_colliders.pop_back();
        node.key() = id;
        return node;
    }

    void drop_collider(ColliderId id) {
        // The id must exist, as an empty node has no record to reset. The caller has already taken
        // the object out of the Bullet world and the record out of its body's lists; a pointer
        // left there would later see some other collider.
        auto node = colliders.extract(id);
        // Its Bullet objects go now, in the order a record's destruction takes.
        std::exchange(*node.mapped(), ColliderRec{});
        spare_colliders.push_back(std::move(node));
    }

    BodyRec& body(BodyId id) const {
        // Ids start at 1, so the zero handle ends in the same exception as a stale one.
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
        // Bullet's transform sits at the centre of mass, so com() is undone to get the body's own
        // frame. A kinematic body answers with its target: a pose just set reads back at once,
        // before the step that carries it out.
        const btTransform& t =
            b.desc.type == BodyType::kinematic ? b.target.pose : b.body->getCenterOfMassTransform();
        return to_pose(t) * b.com().inverse();
    }

    void set_body_pose(BodyRec& b, const Pose& pose) {
        const btTransform t = to_bt(pose * b.com());
        if (b.desc.type == BodyType::kinematic) {
            // Bullet fetches the target through the motion state during the next step and derives
            // the body's velocity from the distance covered, which is how it pushes what it meets.
            b.target.pose = t;
            return;
        }
        // Both transforms move before the bounds are updated. Bullet stretches a dynamic body's
        // bounds to cover its interpolation transform too, so a stale one would make them reach
        // back to the old place.
        b.body->setWorldTransform(t);
        b.body->setInterpolationWorldTransform(t);
        // A sleeping body is not simulated and would hang in the air where it was put.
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
        // Bullet sees one object per body, so the tag carries the union of its solids: layers 1
        // and 4 give 5. Finer choices fall to child_shapes_meet, which Bullet asks about pairs of
        // child shapes. A body without solids ends up with 0 for both.
        b.tag.layers = 0;
        b.tag.mask = 0;
        // Child i of the compound is solids[i]; collider_in and set_collider_pose rely on that.
        // Children are placed relative to the centre of mass: a box at y 0.5 on a body whose
        // centre is at y -0.2 becomes a child at y 0.7.
        for (ColliderRec* c : b.solids) {
            shape->addChildShape(to_bt(to_com * c->desc.pose), c->shape.get());
            b.tag.layers |= c->desc.layers;
            b.tag.mask |= c->desc.mask;
        }
        // The body must point at the new compound before the assignment below frees the old one.
        b.body->setCollisionShape(shape.get());
        b.shape = std::move(shape);

        const BodyDesc& d = b.desc;
        int flags = b.body->getCollisionFlags() &
                    ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
        // Attached again below for kinematic bodies alone. A body that has just become dynamic
        // would otherwise have its movement written into target.
        b.body->setMotionState(nullptr);
        if (d.type == BodyType::dynamic) {
            btVector3 inertia(0.0f, 0.0f, 0.0f);
            // A dynamic body without solids keeps zero inertia, which Bullet takes as infinite:
            // torques do not turn it.
            if (!b.solids.empty()) b.shape->calculateLocalInertia(d.mass, inertia);
            b.body->setMassProps(d.mass, inertia);
            b.body->setAngularFactor(d.freeze_rotation ? btVector3(0, 0, 0) : btVector3(1, 1, 1));
        } else {
            b.body->setMassProps(0.0f, btVector3(0.0f, 0.0f, 0.0f));
            // Clears speed left from a time as a dynamic body.
            b.body->setLinearVelocity(btVector3(0, 0, 0));
            b.body->setAngularVelocity(btVector3(0, 0, 0));
            flags |= d.type == BodyType::kinematic ? btCollisionObject::CF_KINEMATIC_OBJECT
                                                   : btCollisionObject::CF_STATIC_OBJECT;
        }
        // Has to come after setMassProps, which marks any body of zero mass as static. Writing the
        // flags gathered earlier leaves a kinematic body with the kinematic flag alone.
        b.body->setCollisionFlags(flags);
        // setMassProps sets the inertia in the body's own axes; the tensor in world axes is
        // derived from it here.
        b.body->updateInertiaTensor();
        b.body->setFriction(d.friction);
        b.body->setRestitution(d.restitution);
        b.body->setDamping(d.linear_damping, d.angular_damping);
        // Zero turns swept collision off, so a threshold from earlier settings does not linger.
        b.body->setCcdMotionThreshold(0.0f);
        if (d.continuous && d.type == BodyType::dynamic && !b.solids.empty()) {
            btVector3 lo, hi;
            b.shape->getAabb(btTransform::getIdentity(), lo, hi);
            const btVector3 size = hi - lo;
            // Sweeping starts once the body moves more than half its thinnest side in a step.
            // Bounds of 1.8 x 1.2 x 4 m give 0.6 m per 0.02 s, which is 30 m/s, and a swept sphere
            // of radius 0.24 m.
            const float thinnest = std::min({size.x(), size.y(), size.z()});
            b.body->setCcdMotionThreshold(0.5f * thinnest);
            b.body->setCcdSweptSphereRadius(0.2f * thinnest);
        }
        // Forced, because the plain setter leaves a body alone once it is in DISABLE_DEACTIVATION,
        // and never_sleep could then not be switched off.
        b.body->forceActivationState(
            d.type != BodyType::fixed && d.never_sleep ? DISABLE_DEACTIVATION : ACTIVE_TAG);
        if (d.type == BodyType::kinematic) {
            b.body->forceActivationState(DISABLE_DEACTIVATION);
            b.body->setMotionState(&b.target);
        }
        // The tag is completed before the body enters the world, since Bullet may ask the filter
        // about new pairs while adding it.
        b.tag.moving = d.type != BodyType::fixed;
        b.tag.dynamic = d.type == BodyType::dynamic;
        set_body_pose(b, pose);
        // Group and mask have every bit set so that Bullet's own bit test turns nothing away;
        // which pairs may meet is left to the PairFilter. The collision flags must be final by
        // now, as Bullet sorts static bodies from the others on entry.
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
        // Written under the new centre of mass, because rebuild reads the pose back through it.
        // With the frame at y 1 and the centre moving from y 0 to y -0.3, Bullet's transform goes
        // from 1 to 0.7 and reads back as 0.7 + 0.3 = 1; left at 1, it would read as 1.3.
        set_body_pose(b, pose);
        rebuild(b);
    }

    // --- colliders ------------------------------------------------------------------------

    void readd(ColliderRec& c) {
        // Leaving the world drops the pairs Bullet has cached for the object, so the filter judges
        // them anew on its return. Static solids are rigid bodies and must enter as such; triggers
        // are plain collision objects.
        if (c.in_world) world.removeCollisionObject(c.object.get());
        if (auto* rb = btRigidBody::upcast(c.object.get()))
            world.addRigidBody(rb, -1, -1);
        else
            world.addCollisionObject(c.object.get(), -1, -1);
        c.in_world = true;
    }

    // Finds the collider behind one side of a contact. An object of a single collider needs no
    // index, so a mesh's triangle number is ignored. For a body the index picks the solid: child 1
    // of three is solids[1]. An index out of range, such as -1, still resolves when there is just
    // one solid; otherwise the result is null and scan skips the point.
    ColliderRec* collider_in(const ObjectRec& obj, int child) const {
        if (obj.single) return obj.single;
        if (!obj.body) return nullptr;
        const auto& solids = obj.body->solids;
        if (child >= 0 && static_cast<std::size_t>(child) < solids.size())
            return solids[static_cast<std::size_t>(child)];
        return solids.size() == 1 ? solids.front() : nullptr;
    }

    // --- cars -----------------------------------------------------------------------------

    void build_vehicle(VehicleRec& v) {
        // Runs both for a new car, which has no action to remove yet, and for new tuning. The
        // chassis gets its settings and is rebuilt first, so the raycast car is made on the body
        // in its final form.
        if (v.vehicle) world.removeAction(v.vehicle.get());
        BodyRec& b = *v.chassis;
        const VehicleTuning& t = v.model.tuning();
        check_car_tuning(t);
        change_desc(b, car_body_desc(b.desc, t));
        make_raycast_car(v, world);
    }

    // --- events ---------------------------------------------------------------------------

    // Hands every contact point of the step to the tracker, which makes the events.
    void scan(std::vector<PhysicsEvent>& events) {
        const int manifolds = dispatcher.getNumManifolds();
        for (int i = 0; i < manifolds; ++i) {
            const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            const int points = m->getNumContacts();
            // Bullet keeps a manifold for a pair whose bounds overlap even while the shapes have
            // no contact point.
            if (points == 0) continue;
            const auto* r0 = static_cast<const ObjectRec*>(m->getBody0()->getUserPointer());
            const auto* r1 = static_cast<const ObjectRec*>(m->getBody1()->getUserPointer());
            if (!r0 || !r1) continue;
            for (int j = 0; j < points; ++j) {
                const btManifoldPoint& pt = m->getContactPoint(j);
                const ColliderRec* c0 = collider_in(*r0, pt.m_index0);
                const ColliderRec* c1 = collider_in(*r1, pt.m_index1);
                if (!c0 || !c1 || c0 == c1) continue;
                // Bullet also keeps points where the surfaces are still slightly apart, so the
                // distance goes along for the tracker to judge.
                contacts.touch({c0->id, c0->desc.trigger, c0->desc.key},
                               {c1->id, c1->desc.trigger, c1->desc.key}, pt.getDistance());
            }
        }
        // Runs even when the step had no contacts at all, because pairs that have parted show up
        // by their absence.
        contacts.finish_step(events);
    }
};

// --- BodyWorld -------------------------------------------------------------------------------

BodyWorld::BodyWorld() : m_impl((bullet::use_pooled_allocations(), std::make_unique<Impl>())) {}
// Defined here because the unique_ptr can destroy Impl only where the type is complete.
BodyWorld::~BodyWorld() = default;

BodyId BodyWorld::add_body(const BodyDesc& desc, const Pose& pose) {
    // Written as a negated comparison so that NaN is refused along with zero and negative masses.
    if (desc.type == BodyType::dynamic && !(desc.mass > 0.0f))
        throw ConfigError("a moving body needs a positive mass");
    auto rec = std::make_unique<BodyRec>();
    BodyRec& b = *rec;
    b.id = BodyId{m_impl->next_body++};
    b.desc = desc;
    b.tag.owner = &b;
    b.tag.body = &b;
    // rebuild starts by reading the pose back, from target for a kinematic body and from Bullet's
    // transform for the others, so both are filled in before it runs.
    b.target.pose = to_bt(pose * b.com());
    // A bare body without mass or shape; rebuild gives it both, along with its flags, and adds it
    // to the world.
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
    // The car goes first, while the chassis its action refers to still exists.
    if (b.vehicle) remove_vehicle(b.vehicle->id);
    // The ids are copied out because erasing the records invalidates the pointers in solids and
    // riders.
    std::vector<ColliderId> own;
    for (ColliderRec* c : b.solids)
        own.push_back(c->id);
    for (ColliderRec* c : b.riders)
        own.push_back(c->id);
    b.solids.clear();
    b.riders.clear();
    for (ColliderId c : own) {
        ColliderRec& rec = m_impl->collider(c);
        // Applies to riding triggers: a solid has no Bullet object of its own, as it is a child of
        // the body's compound.
        if (rec.in_world) m_impl->world.removeCollisionObject(rec.object.get());
        m_impl->contacts.forget(c);
        m_impl->colliders.erase(c);
    }
    if (b.in_world) m_impl->world.removeRigidBody(b.body.get());
    m_impl->bodies.erase(id);
}

void BodyWorld::set_body_desc(BodyId id, const BodyDesc& desc) {
    BodyRec& b = m_impl->body(id);
    if (b.vehicle && desc.type != BodyType::dynamic)
        throw ConfigError("a car's body must stay dynamic");
    // Works on a copy and checks it before anything is changed, so a refused description leaves
    // the body as it was.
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
    // This is the speed of the centre of mass, not of the body frame's origin. With the two 0.3 m
    // apart, a spin of 2 rad/s about an axis square to that offset makes them differ by 0.6 m/s.
    return to_glm(m_impl->body(id).body->getLinearVelocity());
}

void BodyWorld::set_linear_velocity(BodyId id, glm::vec3 v) {
    BodyRec& b = m_impl->body(id);
    // Ignored without an error for other types: a fixed body has no speed, and Bullet derives a
    // kinematic one's from its target.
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
    // Bad shapes, unknown bodies and meshes on a body are refused before an id is used up or a
    // record made.
    check_shape(desc.shape);
    BodyRec* owner = body ? &m_impl->body(body) : nullptr;
    if (owner && desc.shape.type == Shape::Type::mesh)
        throw ConfigError("a mesh collider is static: it cannot be part of a body");
    auto node = m_impl->new_collider();
    ColliderRec& c = *node.mapped();
    c.id = node.key();
    c.desc = desc;
    c.body = owner;
    // The node is still outside the map here, so if building the shape throws, no half-made
    // collider can be found by its handle.
    make_shape(c);
    m_impl->colliders.insert(std::move(node));

    if (owner && !desc.trigger) {
        // A solid part of a body ends here: it gets no Bullet object, and its layers and mask
        // reach Bullet through the body's tag.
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
    // Bullet calls adjust_mesh_contact only for contacts in which an object carries this flag.
    if (desc.shape.type == Shape::Type::mesh && desc.shape.mesh->smooth_edges)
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
    // A trigger at z 2 on an unturned body at (10, 0, 5) starts at (10, 0, 7). Without a body the
    // pose is already in the world.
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
        // Later solids move down one place in the list, so the compound is rebuilt to match. It
        // happens before drop_collider frees the shape, which the old compound still refers to.
        if (std::erase(c.body->solids, &c) != 0) m_impl->rebuild(*c.body);
    }
    m_impl->contacts.forget(id);
    m_impl->drop_collider(id);
}

void BodyWorld::set_collider_pose(ColliderId id, const Pose& pose) {
    ColliderRec& c = m_impl->collider(id);
    c.desc.pose = pose;
    if (c.body && !c.desc.trigger) {
        BodyRec& b = *c.body;
        const auto it = std::find(b.solids.begin(), b.solids.end(), &c);
        // The place in solids is the child's index, as rebuild adds children in that order. The
        // child moves inside the existing compound, so the body stays in the world and keeps its
        // pairs, mass and inertia.
        b.shape->updateChildTransform(static_cast<int>(it - b.solids.begin()),
                                      to_bt(b.com().inverse() * pose), true);
        if (b.in_world) m_impl->world.updateSingleAabb(b.body.get());
        return;
    }
    c.object->setWorldTransform(to_bt(c.body ? Impl::body_pose(*c.body) * pose : pose));
    // Static objects are not refreshed by the step, so without this Bullet would go on looking for
    // a moved one at its old place.
    if (c.in_world) m_impl->world.updateSingleAabb(c.object.get());
}

void BodyWorld::set_collider_filter(ColliderId id, std::uint32_t layers, std::uint32_t mask) {
    ColliderRec& c = m_impl->collider(id);
    c.desc.layers = layers;
    c.desc.mask = mask;
    if (c.body && !c.desc.trigger) {
        // A solid's layers and mask count through the union in its body's tag, which rebuild
        // gathers again.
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
    // A riding trigger is placed at the start of a step, so this does not yet show where the body
    // has moved since.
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
    // Linked only after the build has succeeded: if it throws, the record is dropped and the body
    // is not left pointing at it.
    b.vehicle = &v;
    read_after_step(v);
    m_impl->vehicles.emplace(v.id, std::move(rec));
    return v.id;
}

void BodyWorld::remove_vehicle(VehicleId id) {
    VehicleRec& v = m_impl->vehicle(id);
    // The action leaves the world before the record that owns it is freed. The body stays, with
    // the settings the car gave it.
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
    // The reference points into the car's record and is valid until the car or its body is removed
    // or the world is cleared.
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
        // For a kinematic body this is the target, so its triggers are already where the step is
        // about to take it. Their bounds need no call here: triggers are kept awake, and Bullet
        // refreshes the bounds of awake objects in the step.
        const Pose pose = Impl::body_pose(*b);
        for (ColliderRec* r : b->riders)
            r->object->setWorldTransform(to_bt(pose * r->desc.pose));
    }
    for (auto& [id, v] : w.vehicles)
        drive_before_step(*v, step_length);
    // Exactly one step of fixed length: brake impulses are per step, so a scaled step would
    // change how cars drive.
    w.world.stepSimulation(step_length, 1, step_length);
    for (auto& [id, v] : w.vehicles)
        read_after_step(*v);
    // Comes after the simulation, when the manifolds hold this step's contacts.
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

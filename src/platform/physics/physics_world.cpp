/*
 * Keeps the scene's physics components and the simulation in m_world in agreement. The add
 * functions check a component and record it under a key; its body or collider is built in m_world
 * only at the next step, while removal acts at once. A step runs before_step, the simulation,
 * after_step and translate, in that order: fields and moved objects go in, poses come back out,
 * and contacts become events. Each entry keeps what was last sent (desc, tuning, written), and
 * comparing that with the present fields decides what is sent again. Bodies are handled before
 * colliders, because a collider is built onto its body's id.
 */
#include "platform/physics/physics_world.hpp"

#include "platform/core/engine.hpp"
#include "platform/physics/car_controller.hpp"
#include "platform/physics/colliders.hpp"
#include "platform/physics/rigid_body.hpp"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <utility>

namespace tarmac {

namespace {

Pose object_pose(const GameObject& o) {
    return {o.transform().position(), o.transform().rotation()};
}

void set_object_pose(GameObject& o, const Pose& p) {
    o.transform().set_position(p.position);
    o.transform().set_rotation(p.rotation);
}

// The object's size in the world: its own scale times its parents'.
glm::vec3 world_scale(const GameObject& o) {
    // Multiplies axis by axis up to the root: a child scaled 0.5 under a parent scaled 2 comes out
    // at 1.
    glm::vec3 s(1.0f);
    for (const GameObject* p = &o; p; p = p->transform().parent())
        s *= p->transform().local_scale();
    return s;
}

// Game code moved the object when its pose differs from what the world left there by more
// than the rounding of writing a pose through the parents and reading it back.
bool same_pose(const Pose& a, const Pose& b) {
    // The tolerances are 0.1 mm and about 0.16 degrees (twice the angle whose cosine is 1 - 1e-6).
    // The dot product is taken absolute because q and -q are the same rotation.
    return glm::distance(a.position, b.position) < 1e-4f &&
           std::abs(glm::dot(a.rotation, b.rotation)) > 1.0f - 1e-6f;
}

// True when the collider need not be rebuilt. The pose is left out on purpose, as it can be
// changed in place. Meshes compare by pointer, so a shape() that returned a new mesh object at
// each call would cause a rebuild at every step.
bool same_build(const ColliderDesc& a, const ColliderDesc& b) {
    const Shape& x = a.shape;
    const Shape& y = b.shape;
    return x.type == y.type && x.half_extents == y.half_extents && x.radius == y.radius &&
           x.height == y.height && x.axis == y.axis && x.mesh == y.mesh && a.trigger == b.trigger &&
           a.only_triggers == b.only_triggers && a.layers == b.layers && a.mask == b.mask;
}

// Layer 3 gives 8. A layer outside 0..31 gives no bits, since shifting by a negative amount or by
// 32 and more is undefined; add() refuses such a layer, but the field can still change afterwards.
std::uint32_t layer_bits(std::int32_t layer) {
    return layer >= 0 && layer < 32 ? 1u << static_cast<unsigned>(layer) : 0u;
}

ContactEvent::Kind kind_of(PhysicsEvent::Kind k) {
    switch (k) {
    case PhysicsEvent::Kind::enter:
        return ContactEvent::Kind::enter;
    case PhysicsEvent::Kind::leave:
        return ContactEvent::Kind::leave;
    case PhysicsEvent::Kind::collide:
        break;
    }
    return ContactEvent::Kind::collide;
}

} // namespace

PhysicsWorld::PhysicsWorld() {
    m_spare_colliders.reserve(64); // the list itself grows only past that many at once
}
PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld* PhysicsWorld::of(const Component& component) {
    // The cast also yields nullptr when the engine runs some other PhysicsSystem, so callers need
    // a single check.
    return dynamic_cast<PhysicsWorld*>(component.engine().physics());
}

// --- joining and leaving ---------------------------------------------------------------------

std::uint64_t PhysicsWorld::add_body(Component& owner, GameObject& object, CarController* car) {
    // Checked before anything is stored, so a throw leaves the maps and the component's key as
    // they were.
    for (const auto& [key, b] : m_bodies)
        if (b.object == &object)
            throw ConfigError(car || b.car
                                  ? "a car is its own body: it takes no RigidBody beside it"
                                  : "an object can be only one body");
    // Bodies and colliders draw from one counter that starts at 1, which leaves 0 free to mean
    // "not joined" in m_physics_key and "no body" in ColliderEntry::body.
    const std::uint64_t key = m_next_key++;
    BodyEntry& b = m_bodies[key];
    b.owner = &owner;
    b.car = car;
    b.object = &object;
    // Colliders on this object or below it may have joined earlier, as static ones or under a body
    // higher up; the flag makes the next step look up their owners again.
    m_structure_changed = true;
    return key;
}

void PhysicsWorld::remove_body(std::uint64_t key) {
    auto it = m_bodies.find(key);
    // Key 0 is never in the map, so removing a component that never joined does nothing.
    if (it == m_bodies.end()) return;
    if (it->second.id && m_world.has_body(it->second.id)) m_world.remove_body(it->second.id);
    // Its colliders went with it; any left active join another body or stand on their own.
    for (auto& [ckey, c] : m_colliders)
        if (c.body == key) {
            // No entry may keep the key of an erased body, because m_bodies.at(c.body) is used
            // without a check elsewhere. The empty id makes the next step build the collider anew.
            c.body = 0;
            c.id = {};
        }
    m_bodies.erase(it);
    m_structure_changed = true;
}

void PhysicsWorld::add(RigidBody& body) {
    if (body.m_physics_key) return;
    // Written as !(mass > 0) so that NaN is refused too. A kinematic body passes with any mass.
    if (!body.isKinematic && !(body.mass > 0.0f))
        throw ConfigError("a RigidBody needs a positive mass");
    body.m_physics_key = add_body(body, body.game_object(), nullptr);
}

void PhysicsWorld::remove(RigidBody& body) {
    remove_body(body.m_physics_key);
    body.m_physics_key = 0;
}

void PhysicsWorld::add(CarController& car) {
    if (car.m_physics_key) return;
    if (!(car.tuning.mass > 0.0f)) throw ConfigError("a car needs a positive mass");
    if (!(car.tuning.wheel_radius > 0.0f)) throw ConfigError("a car needs a positive wheel radius");
    car.m_physics_key = add_body(car, car.game_object(), &car);
}

void PhysicsWorld::remove(CarController& car) {
    remove_body(car.m_physics_key);
    car.m_physics_key = 0;
}

void PhysicsWorld::add(Collider& collider) {
    if (collider.m_physics_key) return;
    if (collider.layer < 0 || collider.layer > 31)
        throw ConfigError("a collider's layer must be 0..31, not " +
                          std::to_string(collider.layer));
    // Called only for its exception: a bad shape is refused on joining. The shape itself is made
    // again when the collider is built.
    check_shape(collider.shape(world_scale(collider.game_object())));
    const std::uint64_t key = m_next_key++;
    auto it = m_colliders.end();
    if (m_spare_colliders.empty()) {
        it = m_colliders.try_emplace(key).first;
    } else {
        auto node = std::move(m_spare_colliders.back());
        m_spare_colliders.pop_back();
        // A node's key may be changed only while it is outside the map. The key is new, so the
        // insert cannot meet a duplicate.
        node.key() = key;
        it = m_colliders.insert(std::move(node)).position;
    }
    ColliderEntry& c = it->second;
    c.collider = &collider;
    c.object = &collider.game_object();
    collider.m_physics_key = key;
    m_structure_changed = true;
}

void PhysicsWorld::remove(Collider& collider) {
    auto it = m_colliders.find(collider.m_physics_key);
    collider.m_physics_key = 0;
    if (it == m_colliders.end()) return;
    if (it->second.id && m_world.has_collider(it->second.id))
        m_world.remove_collider(it->second.id);
    auto node = m_colliders.extract(it);
    // Resets the entry before it is stored, so that the next collider to use the node starts with
    // no id, body or failed flag, and the old mesh is not kept alive by desc.
    node.mapped() = ColliderEntry{};
    m_spare_colliders.push_back(std::move(node));
}

glm::vec3 PhysicsWorld::velocity(const RigidBody& body) const {
    auto it = m_bodies.find(body.m_physics_key);
    // A body has no id until the first step after it joined: until then it reads as standing
    // still, and set_velocity has no effect.
    if (it == m_bodies.end() || !it->second.id) return glm::vec3(0.0f);
    return m_world.linear_velocity(it->second.id);
}

void PhysicsWorld::set_velocity(const RigidBody& body, glm::vec3 v) {
    auto it = m_bodies.find(body.m_physics_key);
    if (it != m_bodies.end() && it->second.id) m_world.set_linear_velocity(it->second.id, v);
}

// m_next_key keeps counting, so a key handed out before the clear never matches an entry made
// after it.
void PhysicsWorld::clear() {
    m_world.clear();
    m_bodies.clear();
    m_colliders.clear();
    m_structure_changed = false;
}

// --- putting the pieces together -----------------------------------------------------------------

BodyDesc PhysicsWorld::body_desc(const BodyEntry& b) const {
    BodyDesc d;
    if (b.car) {
        d.mass = b.car->tuning.mass;
        d.center_of_mass = b.car->tuning.center_of_mass;
        d.never_sleep = true;
        d.continuous = true;
        return d;
    }
    // An entry without a car was made by add(RigidBody&), which is what makes this cast valid.
    const auto& rb = static_cast<const RigidBody&>(*b.owner);
    d.type = rb.isKinematic ? BodyType::kinematic : BodyType::dynamic;
    d.mass = rb.mass;
    d.freeze_rotation = rb.freezeRotation;
    return d;
}

// The body a collider on `object` is part of: the nearest one on it or above it.
std::uint64_t PhysicsWorld::owner_of(const GameObject& object) const {
    // A disabled body has key 0 and is passed over, so its colliders go to the next body further
    // up, or become static when there is none.
    for (const GameObject* o = &object; o; o = o->transform().parent()) {
        for (const auto& c : o->components()) {
            std::uint64_t key = 0;
            if (const auto* rb = dynamic_cast<const RigidBody*>(c.get()))
                key = rb->m_physics_key;
            else if (const auto* car = dynamic_cast<const CarController*>(c.get()))
                key = car->m_physics_key;
            if (key && m_bodies.count(key)) return key;
        }
    }
    return 0;
}

ColliderDesc PhysicsWorld::collider_desc(const ColliderEntry& c, std::uint64_t key) const {
    const Collider& col = *c.collider;
    const glm::vec3 scale = world_scale(*c.object);
    ColliderDesc d;
    d.shape = col.shape(scale);
    d.trigger = col.isTrigger;
    d.only_triggers = col.onlyTriggers;
    d.layers = layer_bits(col.layer);
    d.mask = static_cast<std::uint32_t>(col.mask);
    d.key = key;
    // The offset grows with the object: a center of (0 1 0) at scale 2 lies 2 m up. The shape gets
    // the same scale, so the pose carries none.
    const Pose local{col.center * scale, {1, 0, 0, 0}};
    // Without a body the pose is in the world; with one it is in the body's frame. For an
    // unrotated body at x = 10 and a child object at x = 11 with no offset, the result is x = 1,
    // and it stays so while both move together.
    if (!c.body)
        d.pose = object_pose(*c.object) * local;
    else if (const GameObject* body = m_bodies.at(c.body).object; body == c.object)
        d.pose = local; // on the body's own object: where it is on the body needs no world pose
    else
        d.pose = object_pose(*body).inverse() * (object_pose(*c.object) * local);
    return d;
}

void PhysicsWorld::build(std::uint64_t key, ColliderEntry& c) {
    // Stored before the attempt, so that after a failure before_step can tell whether the fields
    // have changed since.
    c.desc = collider_desc(c, key);
    const BodyId body = c.body ? m_bodies.at(c.body).id : BodyId{};
    try {
        c.id = m_world.add_collider(c.desc, body);
        c.failed = false;
    } catch (const ConfigError& e) {
        // Fields set wrongly while the game runs: reported once, tried again when they change.
        c.failed = true;
        c.collider->engine().report(*c.collider, "physics", e.what());
    }
}

void PhysicsWorld::before_step() {
    // Fields set wrongly while the game runs (a mass of 0 from a script): reported once, tried
    // again when they change. A body that cannot join stays out, and its colliders wait for it.
    for (auto& [key, b] : m_bodies) {
        const Pose now = object_pose(*b.object);
        if (!b.id) {
            const BodyDesc d = body_desc(b);
            if (b.failed && d == b.desc) continue;
            b.desc = d;
            // The body starts at this pose, so the next step must not take it for a move by game
            // code.
            b.written = now;
            try {
                b.id = m_world.add_body(b.desc, now);
                b.failed = false;
            } catch (const ConfigError& e) {
                b.failed = true;
                b.owner->engine().report(*b.owner, "physics", e.what());
                continue;
            }
            m_structure_changed = true;
        } else {
            const BodyDesc d = body_desc(b);
            if (!(d == b.desc)) {
                // Recorded even if the call below throws; otherwise the same bad values would be
                // sent and reported at every step.
                b.desc = d;
                try {
                    m_world.set_body_desc(b.id, d);
                } catch (const ConfigError& e) {
                    b.owner->engine().report(*b.owner, "physics", e.what()); // keeps the last
                }
            }
            // For a dynamic body, written is the pose after_step left on the object, so a
            // difference means that game code moved it. Without this test each step would set the
            // pose again.
            if (b.desc.type == BodyType::kinematic || !same_pose(now, b.written)) {
                m_world.set_body_pose(b.id, now);
                b.written = now;
            }
        }
        if (!b.car) continue;
        // Clears the flag as it reads it, so the car is stopped once. The pose from reset() was
        // already sent above as a moved object. While the body cannot join, the loop never gets
        // here and the flag waits.
        if (std::exchange(b.car->m_reset, false)) {
            m_world.set_linear_velocity(b.id, glm::vec3(0.0f));
            m_world.set_angular_velocity(b.id, glm::vec3(0.0f));
        }
        const VehicleTuning& t = b.car->tuning;
        try {
            if (!b.vehicle)
                b.vehicle = m_world.add_vehicle(b.id, t);
            else if (!(t == b.tuning))
                m_world.set_vehicle_tuning(b.vehicle, t);
            b.tuning = t;
        } catch (const ConfigError& e) {
            // A missing vehicle is tried again at every step; the comparison keeps the same bad
            // tuning from being reported each time.
            if (!(t == b.tuning)) b.owner->engine().report(*b.owner, "physics", e.what());
            b.tuning = t;
        }
        // m_input holds until the next drive() call, so a car whose driver is silent goes on with
        // its last input.
        if (b.vehicle) m_world.drive(b.vehicle, b.car->m_input);
    }

    // Runs after the body loop, which can set the flag itself when a body joins. Finding owners
    // walks up the parents of every collider, so it is done only when bodies or colliders have
    // joined or bodies have left.
    if (m_structure_changed) {
        m_structure_changed = false;
        for (auto& [key, c] : m_colliders) {
            // Meshes are static whatever lies above them.
            const bool mesh = dynamic_cast<const MeshCollider*>(c.collider) != nullptr;
            const std::uint64_t owner = mesh ? 0 : owner_of(*c.object);
            // Same owner and already built: nothing to do. Any other collider is taken out and
            // built again below, since its body is fixed when it is added.
            if (owner == c.body && c.id) continue;
            if (c.id && m_world.has_collider(c.id)) m_world.remove_collider(c.id);
            c.id = {};
            c.body = owner;
            c.failed = false;
        }
    }

    for (auto& [key, c] : m_colliders) {
        if (c.body && !m_bodies.at(c.body).id) continue; // its body is out of the world
        if (!c.id) {
            // After a failure only a change that same_build sees leads to a new attempt; moving
            // the object does not.
            if (!c.failed || !same_build(collider_desc(c, key), c.desc)) build(key, c);
            continue;
        }
        const ColliderDesc d = collider_desc(c, key);
        if (!same_build(d, c.desc)) {
            m_world.remove_collider(c.id);
            c.id = {};
            build(key, c);
        } else if (!same_pose(d.pose, c.desc.pose)) {
            m_world.set_collider_pose(c.id, d.pose);
            // Updated only when a pose is sent, so moves too small to count add up against the
            // last one sent and go through once they pass the tolerance.
            c.desc.pose = d.pose;
        }
    }
}

void PhysicsWorld::after_step() {
    for (auto& [key, b] : m_bodies) {
        // Kinematic bodies are left out because their objects lead and the body follows.
        if (!b.id || b.desc.type != BodyType::dynamic) continue;
        set_object_pose(*b.object, m_world.body_pose(b.id));
        // Read back from the object instead of kept from the simulation, so that rounding through
        // the parents is in both sides of the next comparison.
        b.written = object_pose(*b.object);
        if (!b.car || !b.vehicle) continue;
        b.car->m_status = m_world.vehicle_status(b.vehicle);
        // The list may hold fewer than four wheels, and entries past the fourth are ignored.
        const auto count = std::min<std::size_t>(b.car->wheels.size(), wheel_count);
        // Wheels are usually the car's own children: placed in its frame, with one inverse for
        // the four of them.
        const bool plain_car = !b.object->transform().parent() &&
                               b.object->transform().local_scale() == glm::vec3(1.0f);
        const Pose to_car = b.written.inverse();
        for (std::size_t i = 0; i < count; ++i) {
            GameObject* wheel = b.car->wheels[i].try_get();
            if (!wheel) continue;
            const Pose world{b.car->m_status.wheels[i].position, b.car->m_status.wheels[i].rotation};
            if (plain_car && wheel->transform().parent() == b.object) {
                const Pose local = to_car * world;
                wheel->transform().set_local_position(local.position);
                wheel->transform().set_local_rotation(local.rotation);
            } else {
                set_object_pose(*wheel, world);
            }
        }
    }
}

void PhysicsWorld::translate(const std::vector<PhysicsEvent>& low,
                             std::vector<ContactEvent>& events) {
    // A body's own object also hears the bumps of the colliders on its children; and an
    // object hears a collision with another object once per step, however many of their
    // colliders met. Triggers keep one enter and one leave per pair of colliders.
    std::vector<std::pair<const GameObject*, const GameObject*>>& bumped = m_bumped;
    bumped.clear();
    auto bump = [&](GameObject* receiver, GameObject* other) {
        const std::pair<const GameObject*, const GameObject*> key{receiver, other};
        // A linear search over the pairs this step has reached so far; receiver and other are
        // ordered, so each side of a collision counts separately.
        if (std::find(bumped.begin(), bumped.end(), key) != bumped.end()) return;
        bumped.push_back(key);
        events.push_back({ContactEvent::Kind::collide, receiver, other});
    };
    for (const PhysicsEvent& e : low) {
        auto a = m_colliders.find(e.key_a);
        auto b = m_colliders.find(e.key_b);
        // Events carry keys, not pointers, and one whose collider has no entry here is dropped.
        if (a == m_colliders.end() || b == m_colliders.end()) continue;
        GameObject* obj_a = a->second.object;
        GameObject* obj_b = b->second.object;
        if (e.kind != PhysicsEvent::Kind::collide) {
            events.push_back({kind_of(e.kind), obj_a, obj_b});
            events.push_back({kind_of(e.kind), obj_b, obj_a});
            continue;
        }
        bump(obj_a, obj_b);
        bump(obj_b, obj_a);
        // If car C has its collider on child K and hits a static wall W, the calls are K hears W,
        // W hears K, then C hears W. When the collider sits on C itself, the last call repeats the
        // first and bump drops it.
        if (a->second.body) bump(m_bodies.at(a->second.body).object, obj_b);
        if (b->second.body) bump(m_bodies.at(b->second.body).object, obj_a);
    }
}

void PhysicsWorld::step(float, std::vector<ContactEvent>& events) {
    before_step();
    m_low.clear();
    m_world.step(m_low);
    // Poses are written back before the events are handed over, so whoever handles them finds the
    // objects where the step left them.
    after_step();
    translate(m_low, events);
}

} // namespace tarmac

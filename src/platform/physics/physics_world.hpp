#pragma once

#include "platform/core/physics_system.hpp"
#include "platform/physics/body_world.hpp"

#include <cstdint>
#include <map>
#include <vector>

namespace tarmac {

class CarController;
class Collider;
class Component;
class GameObject;
class RigidBody;

// The physics of the current scene as the engine drives it. Physics components join it when
// their object becomes active and leave it when it becomes inactive or is destroyed; the
// world puts the pieces together at the next step, so the order in which they wake does not
// matter.
//
// One step: bodies and colliders follow their objects where game code moved them (kinematic
// bodies always), cars take their driver's input, Bullet steps 0.02 s, dynamic bodies and
// wheels write their poses back to their objects, and the contacts of the step become events:
// - trigger enter and leave reach the trigger's object and the other collider's object;
// - a collision begin reaches both colliders' objects and also each body's own object when
//   the collider sits on a child (so a car's root hears a bump of any of its colliders), at
//   most once per step for each other object;
// - each names the other collider's object. A collider that leaves the world leaves its pairs
//   silently.
class PhysicsWorld final : public PhysicsSystem {
  public:
    PhysicsWorld();
    ~PhysicsWorld() override;

    // One fixed step of physics_step, whatever `dt` says: the engine's fixed step.
    void step(float dt, std::vector<ContactEvent>& events) override;
    void clear() override;

    // The physics world of the component's engine, or nullptr when the game runs without one.
    static PhysicsWorld* of(const Component& component);

    // --- what the physics components call -------------------------------------------------
    // Each throws ConfigError when the component cannot work as set (a bad shape or layer, a
    // second body on one object).
    void add(RigidBody& body);
    void remove(RigidBody& body);
    void add(CarController& car);
    void remove(CarController& car);
    void add(Collider& collider);
    void remove(Collider& collider);
    glm::vec3 velocity(const RigidBody& body) const;
    void set_velocity(const RigidBody& body, glm::vec3 v);

    BodyWorld& bodies() { return m_world; }
    const BodyWorld& bodies() const { return m_world; }

  private:
    struct BodyEntry {
        Component* owner = nullptr;   // the RigidBody or the CarController
        CarController* car = nullptr; // set for a car
        GameObject* object = nullptr;
        BodyId id;
        BodyDesc desc;
        VehicleId vehicle;
        VehicleTuning tuning;
        Pose written;        // the object's pose as the world last left it
        bool failed = false; // it could not join the world as its fields stand, and was reported
    };
    struct ColliderEntry {
        Collider* collider = nullptr;
        GameObject* object = nullptr;
        std::uint64_t body = 0; // the body entry it is part of; 0 on its own
        ColliderId id;
        ColliderDesc desc;   // as built
        bool failed = false; // its last build failed and was reported
    };

    std::uint64_t add_body(Component& owner, GameObject& object, CarController* car);
    void remove_body(std::uint64_t key);
    BodyDesc body_desc(const BodyEntry& b) const;
    std::uint64_t owner_of(const GameObject& object) const;
    ColliderDesc collider_desc(const ColliderEntry& c, std::uint64_t key) const;
    void build(std::uint64_t key, ColliderEntry& c);
    void before_step();
    void after_step();
    void translate(const std::vector<PhysicsEvent>& low, std::vector<ContactEvent>& events);

    BodyWorld m_world;
    std::map<std::uint64_t, BodyEntry> m_bodies;        // by key: the order they joined in
    std::map<std::uint64_t, ColliderEntry> m_colliders; // by key, also the colliders' event key
    // Emptied nodes of colliders that left: switching a trigger off and on again (as a race
    // does with its gates) then allocates nothing.
    std::vector<decltype(m_colliders)::node_type> m_spare_colliders;
    std::uint64_t m_next_key = 1;
    bool m_structure_changed = false;
    std::vector<PhysicsEvent> m_low;
    // The pairs of objects a step's collisions have reached so far (reused from step to step).
    std::vector<std::pair<const GameObject*, const GameObject*>> m_bumped;
};

} // namespace tarmac

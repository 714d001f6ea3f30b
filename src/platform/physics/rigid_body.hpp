#pragma once

#include "platform/core/schema.hpp"

#include <glm/glm.hpp>

#include <cstdint>

namespace tarmac {

// Makes its object a body: the colliders on it and on its children (up to the next body)
// become one shape that moves as one. Dynamic bodies are moved by the physics and write their
// pose back to the object after each step; a kinematic one follows its object (and so its
// parents: a turntable carries it). Moving a dynamic body's object from code teleports it.
class RigidBody : public Component {
  public:
    static void describe(Schema<RigidBody>& s);

    float mass = 1.0f;           // kg
    bool isKinematic = false;    // moved by its object only, never by contacts
    bool freezeRotation = false; // contacts and forces never turn it

    void on_enable() override;
    void on_disable() override;

    // m/s; zero while the body is not in the physics world.
    glm::vec3 velocity() const;
    void set_velocity(glm::vec3 v);

  private:
    friend class PhysicsWorld;
    std::uint64_t m_physics_key = 0;
};

} // namespace tarmac

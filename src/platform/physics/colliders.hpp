#pragma once

#include "platform/core/schema.hpp"
#include "platform/physics/body_world.hpp"

#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <vector>

namespace tarmac {

// What every collider of a scene object has. A collider is part of the nearest body on its
// object or above it (RigidBody or CarController) and moves with it; without one it is static
// and follows its object when game code moves it. It is in the physics world while its object
// is active. Contacts reach the collider's own object, naming the other collider's object.
class Collider : public Component {
  public:
    bool isTrigger = false;    // reports enter and leave, pushes nothing; never sees triggers
    bool onlyTriggers = false; // a solid seen by triggers only: it touches nothing else
    glm::vec3 center{0.0f};    // offset in the object's frame
    std::int32_t layer = 0;    // 0..31
    std::int32_t mask = -1;    // bits of the layers it meets; -1 all of them

    void on_enable() override;
    void on_disable() override;

    // The shape in the object's frame at `scale` (the object's scale in the world).
    virtual Shape shape(glm::vec3 scale) const = 0;

  protected:
    template <class T> static void describe_collider(Schema<T>& s) {
        s.field("isTrigger", &Collider::isTrigger)
            .field("onlyTriggers", &Collider::onlyTriggers)
            .field("center", &Collider::center)
            .field("layer", &Collider::layer)
            .field("mask", &Collider::mask);
    }

  private:
    friend class PhysicsWorld;
    std::uint64_t m_physics_key = 0; // its entry in the physics world while enabled
};

class BoxCollider : public Collider {
  public:
    static void describe(Schema<BoxCollider>& s);
    Shape shape(glm::vec3 scale) const override;

    glm::vec3 size{1.0f}; // m, edge lengths
};

class SphereCollider : public Collider {
  public:
    static void describe(Schema<SphereCollider>& s);
    Shape shape(glm::vec3 scale) const override;

    float radius = 0.5f; // m
};

class CapsuleCollider : public Collider {
  public:
    static void describe(Schema<CapsuleCollider>& s);
    Shape shape(glm::vec3 scale) const override;

    float radius = 0.5f;        // m
    float height = 2.0f;        // m, end to end
    std::int32_t direction = 1; // its long axis: 0 x, 1 y, 2 z
};

// A static triangle mesh (a road, a barrier run): given in the scene as vertices and indices,
// or by code (the track builder) through set_mesh. It never moves with a body.
class MeshCollider : public Collider {
  public:
    static void describe(Schema<MeshCollider>& s);
    Shape shape(glm::vec3 scale) const override;

    std::vector<glm::vec3> vertices;   // m, in the object's frame
    std::vector<std::int32_t> indices; // three per triangle

    // Replaces the triangles, from code; the scene's vertices and indices are then unused.
    void set_mesh(std::shared_ptr<const CollisionMesh> mesh);

  private:
    std::shared_ptr<const CollisionMesh> m_mesh;           // from set_mesh
    mutable std::shared_ptr<const CollisionMesh> m_made;   // from the fields, made once
    mutable std::shared_ptr<const CollisionMesh> m_scaled; // at the object's scale
    mutable std::shared_ptr<const CollisionMesh> m_scaled_from;
    mutable glm::vec3 m_made_scale{1.0f};
};

} // namespace tarmac

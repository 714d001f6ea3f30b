/*
 * Turns collider fields into the shapes the physics world builds, with the object's world scale
 * worked into the dimensions. Enabling a collider enters it in the world and disabling takes it
 * out. The world calls shape() when a collider is added and again during steps, comparing the
 * result with what it built, so unchanged fields must give an equal shape; meshes are cached for
 * that reason.
 */
#include "platform/physics/colliders.hpp"

#include "platform/physics/physics_world.hpp"

#include <algorithm>
#include <cmath>
#include <string>

namespace tarmac {

void Collider::on_enable() {
    if (PhysicsWorld* world = PhysicsWorld::of(*this)) world->add(*this);
}

void Collider::on_disable() {
    if (PhysicsWorld* world = PhysicsWorld::of(*this)) world->remove(*this);
}

void BoxCollider::describe(Schema<BoxCollider>& s) {
    s.field("size", &BoxCollider::size); // m, default 1 x 1 x 1
    describe_collider(s);
}

Shape BoxCollider::shape(glm::vec3 scale) const {
    // Half extents, with mirrored axes made positive: size (2, 1, 4) at scale (-1, 2, 1) gives (1,
    // 1, 2).
    return Shape::box(0.5f * size * glm::abs(scale));
}

void SphereCollider::describe(Schema<SphereCollider>& s) {
    s.field("radius", &SphereCollider::radius); // m, default 0.5
    describe_collider(s);
}

Shape SphereCollider::shape(glm::vec3 scale) const {
    const glm::vec3 a = glm::abs(scale);
    // A sphere cannot stretch, so the largest axis wins: radius 0.5 at scale (1, -3, 2) gives 1.5.
    return Shape::sphere(radius * std::max({a.x, a.y, a.z}));
}

void CapsuleCollider::describe(Schema<CapsuleCollider>& s) {
    s.field("radius", &CapsuleCollider::radius)           // m, default 0.5
        .field("height", &CapsuleCollider::height)        // m end to end, default 2
        .field("direction", &CapsuleCollider::direction); // 0 x, 1 y (default), 2 z
    describe_collider(s);
}

Shape CapsuleCollider::shape(glm::vec3 scale) const {
    const glm::vec3 a = glm::abs(scale);
    // Returns before direction can index the scale out of bounds.
    if (direction < 0 || direction > 2) return Shape::capsule(radius, height, direction);
    const int axis = direction;
    // With direction 1, scale (2, 3, 1) turns radius 0.5 into 1 and height 2 into 6.
    const float across = std::max(a[(axis + 1) % 3], a[(axis + 2) % 3]);
    return Shape::capsule(radius * across, height * a[axis], axis);
}

void MeshCollider::describe(Schema<MeshCollider>& s) {
    s.field("vertices", &MeshCollider::vertices)   // m, in the object's frame
        .field("indices", &MeshCollider::indices); // three per triangle
    describe_collider(s);
}

void MeshCollider::set_mesh(std::shared_ptr<const CollisionMesh> mesh) {
    // shape() notices a new mesh by its pointer; null goes back to the scene's fields.
    m_mesh = std::move(mesh);
}

Shape MeshCollider::shape(glm::vec3 scale) const {
    std::shared_ptr<const CollisionMesh> base = m_mesh;
    if (!base) {
        if (!m_made) {
            auto made = std::make_shared<CollisionMesh>();
            made->vertices = vertices;
            made->indices.reserve(indices.size());
            for (std::int32_t i : indices) {
                // The cast would turn -1 into 4294967295.
                if (i < 0)
                    throw ConfigError("a mesh collider's index " + std::to_string(i) +
                                      " is negative");
                made->indices.push_back(static_cast<std::uint32_t>(i));
            }
            m_made = std::move(made);
        }
        base = m_made;
    }
    if (scale == glm::vec3(1.0f)) return Shape::triangles(base);
    // Scaled once per scale and mesh: the world compares shapes every step.
    if (!m_scaled || m_scaled_from != base || m_made_scale != scale) {
        auto scaled = std::make_shared<CollisionMesh>(*base);
        for (glm::vec3& v : scaled->vertices)
            v *= scale;
        m_scaled = std::move(scaled);
        // Owning the base keeps its address from being reused by another mesh, which the pointer
        // comparison would miss.
        m_scaled_from = base;
        m_made_scale = scale;
    }
    return Shape::triangles(m_scaled);
}

} // namespace tarmac

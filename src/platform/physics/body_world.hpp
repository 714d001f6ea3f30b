#pragma once

#include "platform/core/physics_system.hpp"
#include "platform/physics/vehicle.hpp"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <compare>
#include <cstdint>
#include <memory>
#include <vector>

namespace tarmac {

// A position and a rotation in the world or in a parent frame (+x right, +y up, +z forward).
struct Pose {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};

    glm::vec3 apply(glm::vec3 local) const { return position + rotation * local; }
    Pose operator*(const Pose& child) const {
        return {apply(child.position), glm::normalize(rotation * child.rotation)};
    }
    Pose inverse() const {
        const glm::quat inv = glm::inverse(rotation);
        return {inv * -position, inv};
    }
};

// Handles of what the world holds. Zero is "none"; values are never reused within a world, so a
// stale handle never names a newer thing and creation order gives a stable order of events.
struct BodyId {
    std::uint32_t value = 0;
    explicit operator bool() const { return value != 0; }
    auto operator<=>(const BodyId&) const = default;
};
struct ColliderId {
    std::uint32_t value = 0;
    explicit operator bool() const { return value != 0; }
    auto operator<=>(const ColliderId&) const = default;
};
struct VehicleId {
    std::uint32_t value = 0;
    explicit operator bool() const { return value != 0; }
    auto operator<=>(const VehicleId&) const = default;
};

enum class BodyType {
    dynamic,   // moved by forces and contacts
    kinematic, // moved only by set_body_pose; pushes dynamic bodies, is never pushed
    fixed,     // never moves
};

struct BodyDesc {
    BodyType type = BodyType::dynamic;
    float mass = 1.0f;              // kg, for dynamic bodies
    bool freeze_rotation = false;   // contacts and forces never turn it
    glm::vec3 center_of_mass{0.0f}; // in the body's own frame; lower it to keep cars upright
    bool continuous = false;        // swept collision for fast bodies (cars)
    bool never_sleep = false;       // Bullet puts still bodies to sleep; cars must never sleep
    float friction = 0.5f;
    float restitution = 0.0f;
    float linear_damping = 0.0f;
    float angular_damping = 0.05f;

    bool operator==(const BodyDesc&) const = default;
};

// Triangles of a static mesh collider, in the collider's frame. Either winding: both faces
// collide.
struct CollisionMesh {
    std::vector<glm::vec3> vertices;
    std::vector<std::uint32_t> indices; // three per triangle
    // Whether bodies sliding over it are kept from catching on the edges between its triangles.
    // Working that out costs time when the mesh is built; a mesh nothing slides on can do
    // without.
    bool smooth_edges = true;
};

// A collider's shape. Boxes meet boxes and wheel rays exactly at any size, but Bullet's general
// convex test loses precision on boxes of some hundreds of metres: a sphere or a capsule sinks
// into a 4 km ground box (measured). Give a big ground as a mesh of moderate triangles.
struct Shape {
    enum class Type { box, sphere, capsule, mesh };
    Type type = Type::box;
    glm::vec3 half_extents{0.5f};              // box
    float radius = 0.5f;                       // sphere, capsule
    float height = 2.0f;                       // capsule: end to end, caps included
    int axis = 1;                              // capsule: 0 x, 1 y, 2 z
    std::shared_ptr<const CollisionMesh> mesh; // mesh: only on colliders without a body (static)

    static Shape box(glm::vec3 half) { return {Type::box, half, 0, 0, 1, {}}; }
    static Shape sphere(float r) { return {Type::sphere, glm::vec3(0.0f), r, 0, 1, {}}; }
    static Shape capsule(float r, float h, int axis = 1) {
        return {Type::capsule, glm::vec3(0.0f), r, h, axis, {}};
    }
    static Shape triangles(std::shared_ptr<const CollisionMesh> m) {
        return {Type::mesh, glm::vec3(0.0f), 0, 0, 1, std::move(m)};
    }
};

// Throws ConfigError when the shape cannot be built (a size that is not positive, a mesh
// without triangles or with an index past its vertices).
void check_shape(const Shape& shape);

inline constexpr std::uint32_t all_layers = 0xffffffffu;

struct ColliderDesc {
    Shape shape;
    // In the body's frame for a collider of a body; in the world for a collider on its own.
    Pose pose;
    // A trigger reports overlaps and pushes nothing. Triggers never see other triggers: two
    // zones touching (a checkpoint inside the finish area) would otherwise report each other.
    bool trigger = false;
    // A solid that meets triggers and nothing else: it pushes nothing and nothing pushes it, but
    // every trigger it reaches reports it (the car's nose, which must reach a finish first).
    bool only_triggers = false;
    // Two colliders meet only when each one's layers meet the other's mask.
    std::uint32_t layers = 1;
    std::uint32_t mask = all_layers;
    // Whatever the owner wants back in events (the game object of this collider).
    std::uint64_t key = 0;
};

// What one step produced, in a stable order: leaves, then enters, then collisions, each sorted by
// the colliders' handles. For enter and leave, `a` is the trigger; for a collision, `a` is the
// older collider.
struct PhysicsEvent {
    enum class Kind { leave, enter, collide };
    Kind kind = Kind::enter;
    ColliderId a, b;
    std::uint64_t key_a = 0, key_b = 0;
};

// The physics of one scene on Bullet: bodies, colliders, triggers and cars, stepped at a fixed
// 0.02 s. Triggers and kinematic bodies are placed before each step; dynamic bodies report where
// the step left them. Events come from diffing the touching pairs of colliders with those of the
// step before, so an event fires once per crossing: a pair starts touching at a contact point of
// zero distance or less; a solid pair must then be apart for three steps before it can begin
// again, as Bullet loses a sliding contact for a step now and then. Removing a collider forgets
// its pairs without a leave event (a removed thing fires nothing).
class BodyWorld {
  public:
    static constexpr float step_length = physics_step; // the engine's tick, every step

    BodyWorld();
    ~BodyWorld();
    BodyWorld(const BodyWorld&) = delete;
    BodyWorld& operator=(const BodyWorld&) = delete;

    // --- bodies -------------------------------------------------------------------------
    BodyId add_body(const BodyDesc& desc, const Pose& pose);
    // Removes the body with its colliders, its riding triggers and its car.
    void remove_body(BodyId id);
    // Changes type, mass and the rest in place; the pose and the colliders stay.
    void set_body_desc(BodyId id, const BodyDesc& desc);
    // The pose of the body's own frame (not of its centre of mass). For a kinematic body this is
    // where the next step takes it; for others it is a teleport that keeps the velocity.
    void set_body_pose(BodyId id, const Pose& pose);
    Pose body_pose(BodyId id) const;
    glm::vec3 linear_velocity(BodyId id) const;
    void set_linear_velocity(BodyId id, glm::vec3 v);
    glm::vec3 angular_velocity(BodyId id) const;
    void set_angular_velocity(BodyId id, glm::vec3 w);
    bool has_body(BodyId id) const;

    // --- colliders ----------------------------------------------------------------------
    // A collider of `body` moves with it (a solid one becomes part of the body's shape), or a
    // collider on its own when `body` is none: static, or moved by set_collider_pose.
    ColliderId add_collider(const ColliderDesc& desc, BodyId body = {});
    void remove_collider(ColliderId id);
    // The collider's pose in its body's frame, or in the world for one on its own.
    void set_collider_pose(ColliderId id, const Pose& pose);
    // Changes what the collider sees; its current pairs are re-checked at the next step.
    void set_collider_filter(ColliderId id, std::uint32_t layers, std::uint32_t mask);
    bool has_collider(ColliderId id) const;
    // The collider's pose in the world as the last step saw it.
    Pose collider_world_pose(ColliderId id) const;

    // --- cars ---------------------------------------------------------------------------
    // Makes a raycast car of a dynamic body; its chassis shape is the body's solid colliders.
    VehicleId add_vehicle(BodyId chassis, const VehicleTuning& tuning);
    void remove_vehicle(VehicleId id);
    void set_vehicle_tuning(VehicleId id, const VehicleTuning& tuning);
    // The driver's intent, used by every following step until the next call.
    void drive(VehicleId id, const DriveInput& input);
    const VehicleStatus& vehicle_status(VehicleId id) const;
    bool has_vehicle(VehicleId id) const;

    // --- stepping -----------------------------------------------------------------------
    // One fixed step of 0.02 s; appends what it produced to `events`.
    void step(std::vector<PhysicsEvent>& events);
    // Drops everything: bodies, colliders, cars and remembered pairs.
    void clear();

    std::size_t body_count() const;
    std::size_t collider_count() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace tarmac

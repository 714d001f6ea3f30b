#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <vector>

namespace tarmac {

class GameObject;

// Euler angles in degrees: x pitch, y yaw, z roll, composed R = Ry * Rx * Rz (roll first, yaw
// last). Positive yaw turns +z towards +x; Euler(90, yaw, 0) looks straight down.
glm::quat quat_from_euler(glm::vec3 degrees);
// The inverse of quat_from_euler, each angle in 0..360.
glm::vec3 euler_from_quat(const glm::quat& q);

// Position, rotation and scale of an object relative to its parent. World values are derived
// from the parent chain each time they are read: scenes are small and this keeps one truth.
class Transform {
  public:
    explicit Transform(GameObject& owner) : m_owner(owner) {}

    glm::vec3 local_position() const { return m_position; }
    glm::quat local_rotation() const { return m_rotation; }
    glm::vec3 local_scale() const { return m_scale; }
    glm::vec3 local_euler_angles() const { return euler_from_quat(m_rotation); }
    void set_local_position(glm::vec3 p) { m_position = p; }
    void set_local_rotation(const glm::quat& q) { m_rotation = glm::normalize(q); }
    void set_local_scale(glm::vec3 s) { m_scale = s; }
    void set_local_euler_angles(glm::vec3 degrees) { m_rotation = quat_from_euler(degrees); }

    glm::vec3 position() const;
    glm::quat rotation() const;
    glm::vec3 euler_angles() const { return euler_from_quat(rotation()); }
    void set_position(glm::vec3 world);
    void set_rotation(const glm::quat& world);
    void set_euler_angles(glm::vec3 degrees) { set_rotation(quat_from_euler(degrees)); }

    glm::mat4 local_matrix() const;
    glm::mat4 local_to_world() const;

    glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
    glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }
    glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }

    // Turns the object so that its +z points at `target`, with world up as up.
    void look_at(glm::vec3 target, glm::vec3 world_up = {0, 1, 0});
    // Turns the object by Euler angles in its own frame.
    void rotate_local(glm::vec3 degrees) {
        set_local_rotation(m_rotation * quat_from_euler(degrees));
    }
    // Turns the object about a world axis through a world point.
    void rotate_around(glm::vec3 point, glm::vec3 axis, float degrees);

    GameObject* parent() const { return m_parent; }
    const std::vector<GameObject*>& children() const { return m_children; }
    // Re-parents the object (nullptr: make it a root), keeping its world pose when asked,
    // else its local values.
    void set_parent(GameObject* parent, bool keep_world_pose = true);

  private:
    friend class GameObject;
    friend class Scene;

    GameObject& m_owner;
    GameObject* m_parent = nullptr;
    std::vector<GameObject*> m_children;
    glm::vec3 m_position{0.0f};
    glm::quat m_rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 m_scale{1.0f};
};

} // namespace tarmac

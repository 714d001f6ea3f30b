/*
 * Keeps each object's pose relative to its parent and works out world poses on demand by walking
 * up the parent chain. Nothing is cached, so a moved parent carries its children along without any
 * update pass. World setters convert back into the parent's space before storing, and look_at and
 * rotate_around are built on them. Euler angles are in degrees and use one fixed rotation order in
 * both directions.
 */
#include "platform/core/transform.hpp"

#include "platform/core/game_object.hpp"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace tarmac {
namespace {

// Brings an angle into the range from 0 up to but not including 360: -90 becomes 270 and 725
// becomes 5.
float wrap_degrees(float d) {
    float w = std::fmod(d, 360.0f);
    if (w < 0.0f) w += 360.0f;
    // fmod of a tiny negative can land exactly on 360 after the add.
    return w >= 360.0f ? 0.0f : w;
}

} // namespace

glm::quat quat_from_euler(glm::vec3 degrees) {
    const glm::vec3 r = glm::radians(degrees);
    const glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
    const glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
    const glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    // The rightmost factor acts first: roll about z, then pitch about x, then yaw about y.
    // euler_from_quat assumes this same order, so change both together.
    return glm::normalize(qy * qx * qz);
}

glm::vec3 euler_from_quat(const glm::quat& q) {
    // m[col][row]; with R = Ry Rx Rz: m12 = -sin(pitch), m02 = sin(yaw)cos(pitch),
    // m22 = cos(yaw)cos(pitch), m10 = cos(pitch)sin(roll), m11 = cos(pitch)cos(roll).
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    const float m12 = m[2][1];
    // Rounding can push the element slightly past 1, where asin would return NaN, hence the clamp.
    const float pitch = std::asin(std::clamp(-m12, -1.0f, 1.0f));
    float yaw;
    float roll;
    // The limit corresponds to a pitch of about 89.7 degrees. Beyond it both atan2 arguments are
    // close to zero and the angles would be mostly noise.
    if (std::abs(m12) < 0.99999f) {
        yaw = std::atan2(m[2][0], m[2][2]);
        roll = std::atan2(m[0][1], m[1][1]);
    } else {
        // Looking straight up or down: yaw and roll share one axis; put it all in yaw.
        yaw = std::atan2(-m[0][2], m[0][0]);
        roll = 0.0f;
    }
    return {wrap_degrees(glm::degrees(pitch)), wrap_degrees(glm::degrees(yaw)),
            wrap_degrees(glm::degrees(roll))};
}

glm::vec3 Transform::position() const {
    if (!m_parent) return m_position;
    return glm::vec3(m_parent->transform().local_to_world() * glm::vec4(m_position, 1.0f));
}

glm::quat Transform::rotation() const {
    if (!m_parent) return m_rotation;
    return glm::normalize(m_parent->transform().rotation() * m_rotation);
}

void Transform::set_position(glm::vec3 world) {
    if (!m_parent) {
        m_position = world;
        return;
    }
    // Needs an invertible parent matrix, so no ancestor may have a zero scale. With an unrotated
    // parent at x = 10 and scale 2, world x = 14 is stored as 2.
    m_position =
        glm::vec3(glm::inverse(m_parent->transform().local_to_world()) * glm::vec4(world, 1.0f));
}

void Transform::set_rotation(const glm::quat& world) {
    if (!m_parent) {
        m_rotation = glm::normalize(world);
        return;
    }
    m_rotation = glm::normalize(glm::inverse(m_parent->transform().rotation()) * world);
}

glm::mat4 Transform::local_matrix() const {
    // Scale applies first, then rotation, then translation, so the scale follows the object's own
    // axes and does not stretch its offset.
    glm::mat4 m = glm::translate(glm::mat4(1.0f), m_position);
    m *= glm::mat4_cast(m_rotation);
    return glm::scale(m, m_scale);
}

glm::mat4 Transform::local_to_world() const {
    if (!m_parent) return local_matrix();
    return m_parent->transform().local_to_world() * local_matrix();
}

void Transform::look_at(glm::vec3 target, glm::vec3 world_up) {
    const glm::vec3 from = position();
    glm::vec3 z = target - from;
    // A target within about a millionth of a unit gives no usable direction, so the rotation is
    // left alone.
    if (glm::dot(z, z) < 1e-12f) return;
    z = glm::normalize(z);
    glm::vec3 x = glm::cross(world_up, z);
    if (glm::dot(x, x) < 1e-12f) x = glm::cross(glm::vec3(0, 0, 1), z); // looking along up
    x = glm::normalize(x);
    // Recomputed from the other two axes, since world_up is seldom perpendicular to the view
    // direction. The three axes become the columns of the rotation matrix.
    const glm::vec3 y = glm::cross(z, x);
    set_rotation(glm::quat_cast(glm::mat3(x, y, z)));
}

void Transform::rotate_around(glm::vec3 point, glm::vec3 axis, float degrees) {
    const glm::quat turn = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
    // The offset from the point is turned, then added back: 90 degrees about y through the origin
    // takes (1, 0, 0) to (0, 0, -1).
    set_position(point + turn * (position() - point));
    set_rotation(turn * rotation());
}

void Transform::set_parent(GameObject* parent, bool keep_world_pose) {
    if (parent == m_parent || parent == &m_owner) return;
    // Read before m_parent changes, because both getters go through the current parent. Without
    // keep_world_pose the local values stay and the object moves with its new parent. Scale is not
    // adjusted in either case.
    const glm::vec3 world_pos = position();
    const glm::quat world_rot = rotation();
    if (m_parent) {
        auto& siblings = m_parent->transform().m_children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), &m_owner), siblings.end());
    }
    m_parent = parent;
    if (parent) parent->transform().m_children.push_back(&m_owner);
    if (keep_world_pose) {
        set_position(world_pos);
        set_rotation(world_rot);
    }
    // Called last, so the owner sees the finished links and pose.
    m_owner.hierarchy_changed();
}

} // namespace tarmac

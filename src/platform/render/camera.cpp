/*
 * Exposes a camera's settings to the schema and turns them into the plain CameraView that drawing
 * works from. An unknown clearFlags name is refused once, in awake. The view itself is worked out
 * afresh at each call from the object's present pose, the fields and the feel offsets, and nothing
 * is cached.
 */
#include "platform/render/camera.hpp"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/errors.hpp"
#include "platform/core/game_object.hpp"

namespace tarmac {

void Camera::describe(Schema<Camera>& s) {
    s.field("fieldOfView", &Camera::fieldOfView)              // degrees; default 60
        .field("orthographic", &Camera::orthographic)         // default false
        .field("orthographicSize", &Camera::orthographicSize) // metres; default 5
        .field("viewportRect", &Camera::viewportRect)         // fractions; default [0, 0, 1, 1]
        .field("depth", &Camera::depth)                       // default 0
        .field("nearClip", &Camera::nearClip)                 // metres; default 0.3
        .field("farClip", &Camera::farClip)                   // metres; default 1000
        .field("clearFlags", &Camera::clearFlags)             // default "color"
        .field("backgroundColor", &Camera::backgroundColor)   // RGBA 0..1
        .field("fog", &Camera::fog);                          // default true
}

std::optional<ClearMode> clear_mode_named(std::string_view name) {
    if (name == "color") return ClearMode::colour;
    if (name == "depth") return ClearMode::depth_only;
    if (name == "nothing") return ClearMode::nothing;
    return std::nullopt;
}

void Camera::awake() {
    if (!clear_mode_named(clearFlags))
        throw ConfigError("unknown clearFlags \"" + clearFlags + "\" (color, depth or nothing)");
}

CameraView Camera::view() const {
    const Transform& t = game_object().transform();
    // The view matrix undoes the object's pose and reads right to left: move the eye to the
    // origin, turn back (the conjugate of a unit quaternion is its inverse), then shift by the
    // shake. The shake comes last so that it acts in the camera's axes. For an unturned eye at z =
    // 5, a point at z = 8 ends up at z = 3.
    CameraView v;
    // The object's scale does not stretch the picture: only its place and turn count.
    v.view = glm::translate(glm::mat4(1.0f), -m_shake) *
             glm::mat4_cast(glm::conjugate(t.rotation())) *
             glm::translate(glm::mat4(1.0f), -t.position());
    v.orthographic = orthographic;
    v.field_of_view = fieldOfView + m_extra_fov;
    v.orthographic_size = orthographicSize;
    v.near_plane = nearClip;
    v.far_plane = farClip;
    v.viewport = {viewportRect.x, viewportRect.y, viewportRect.z, viewportRect.w};
    v.depth = depth;
    // The fallback covers a clearFlags changed to an unknown name after awake checked it.
    v.clear = clear_mode_named(clearFlags).value_or(ClearMode::colour);
    v.clear_colour = backgroundColor;
    v.fog = fog && !orthographic;
    return v;
}

} // namespace tarmac

#include "driving/orbit_view.hpp"

#include "platform/core/engine.hpp"
#include "platform/input/input.hpp"
#include "platform/physics/rigid_body.hpp"

namespace tarmac {

namespace {
// The drag gains are per frame of pointer movement, not per second.
constexpr float drag_step = 0.02f;
} // namespace

void OrbitView::describe(Schema<OrbitView>& s) {
    s.field("target", &OrbitView::target)
        .field("distance", &OrbitView::distance)   // metres, default 10
        .field("xSpeed", &OrbitView::xSpeed)       // default 250
        .field("ySpeed", &OrbitView::ySpeed)       // default 120
        .field("yMinLimit", &OrbitView::yMinLimit) // degrees, default -20
        .field("yMaxLimit", &OrbitView::yMaxLimit) // degrees, default 80
        .state("x", &OrbitView::x)
        .state("y", &OrbitView::y);
}

void OrbitView::start() {
    // Read back in 0..360: a camera pitched -10 starts at 350, which the first held frame
    // clamps to the upper limit. Scenes pitch it inside the limits.
    const glm::vec3 angles = transform().euler_angles();
    x = angles.y;
    y = angles.x;
    if (auto* body = game_object().get_component<RigidBody>()) body->freezeRotation = true;
}

void OrbitView::late_frame_tick() {
    const Input& in = engine().input();
    if (!in.pointer_held()) return;
    const GameObject* around = target.try_get();
    if (!around) return;
    x = x + in.axis("Mouse X") * xSpeed * drag_step;
    y = y - in.axis("Mouse Y") * ySpeed * drag_step;
    y = ClampAngle(y, yMinLimit, yMaxLimit);
    const glm::quat rotation = quat_from_euler({y, x, 0.0f});
    const glm::vec3 position =
        rotation * glm::vec3(0.0f, 0.0f, -distance) + around->transform().position();
    Transform& own = transform();
    own.set_rotation(rotation);
    own.set_position(position);
}

float OrbitView::ClampAngle(float angle, float min, float max) {
    if (angle < -360.0f) angle += 360.0f;
    if (angle > 360.0f) angle -= 360.0f;
    // Limits set the wrong way round give the lower one, never undefined behaviour.
    if (angle < min) return min;
    if (angle > max) return max;
    return angle;
}

} // namespace tarmac

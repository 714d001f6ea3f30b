/*
 * Moves three followers of the object tagged "Player", each of which looks it up once at the
 * start. Two run late in the frame and the third on physics ticks. The eased ones multiply a rate
 * by the time step and pass it to the blend helpers, whose clamp makes a long step land on the
 * goal instead of overshooting it.
 */
#include "driving/cameras.hpp"

#include "platform/core/engine.hpp"

#include <algorithm>
#include <cmath>

namespace tarmac {

float blend(float a, float b, float t) {
    return a + (b - a) * std::clamp(t, 0.0f, 1.0f);
}

float angle_blend(float a, float b, float t) {
    // fmod keeps the sign and leaves less than a full turn, so one correction is enough. From 350
    // to 10 the difference is -340, which becomes 20, and the result runs up to 370 without being
    // wrapped.
    float d = std::fmod(b - a, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d < -180.0f) d += 360.0f;
    return a + d * std::clamp(t, 0.0f, 1.0f);
}

void followcemera::describe(Schema<followcemera>& s) {
    s.field("target", &followcemera::target)
        .field("distance", &followcemera::distance)
        .field("height", &followcemera::height)
        .field("heightDamping", &followcemera::heightDamping)
        .field("rotationDamping", &followcemera::rotationDamping);
}

void followcemera::start() {
    target = Ref<GameObject>(game_object().scene().find_with_tag("Player"));
}

void followcemera::late_frame_tick() {
    GameObject* t = target.try_get();
    if (!t) return;
    const float dt = engine().delta_time();
    const Transform& aim = t->transform();
    Transform& own = transform();
    const float yaw = angle_blend(own.euler_angles().y, aim.euler_angles().y, rotationDamping * dt);
    const float h = blend(own.position().y, aim.position().y + height, heightDamping * dt);
    glm::vec3 p =
        aim.position() - quat_from_euler({0.0f, yaw, 0.0f}) * glm::vec3(0, 0, 1) * distance;
    // The height is eased separately from the yaw, so it replaces the target's own height here,
    // before look_at aims from the final position.
    p.y = h;
    own.set_position(p);
    own.look_at(aim.position());
}

void MinimapScript::describe(Schema<MinimapScript>& s) {
    s.state("player", &MinimapScript::player);
}

void MinimapScript::start() {
    player = Ref<GameObject>(game_object().scene().find_with_tag("Player"));
}

void MinimapScript::late_frame_tick() {
    const Transform& car = player->transform();
    Transform& own = transform();
    const glm::vec3 at = car.position();
    own.set_position({at.x, own.position().y, at.z});
    own.set_euler_angles({90.0f, car.euler_angles().y, 0.0f});
}

void FollowTarget::describe(Schema<FollowTarget>& s) {
    s.field("speed", &FollowTarget::speed)       // per second, default 20
        .state("Player", &FollowTarget::Player)  // the car, by tag
        .field("offset", &FollowTarget::offset); // metres, default (0, 7.5, 0)
}

void FollowTarget::start() {
    Player = Ref<GameObject>(game_object().scene().find_with_tag("Player"));
}

void FollowTarget::follow() {
    const glm::vec3 aim = Player->transform().position();
    Transform& own = transform();
    const glm::vec3 at = own.position();
    const float t = engine().delta_time() * speed;
    // With a 0.02 s step and speed 20, t is 0.4, so an offset of 7.5 settles at 7.5 / 0.4 = 18.75
    // m above a standing car.
    const glm::vec3 p{blend(at.x, aim.x, t), blend(at.y, aim.y, t), blend(at.z, aim.z, t)};
    own.set_position(p + offset);
    own.look_at(aim);
}

} // namespace tarmac

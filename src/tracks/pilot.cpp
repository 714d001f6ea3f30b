#include "tracks/pilot.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tarmac {
namespace {

constexpr glm::vec3 up{0.0f, 1.0f, 0.0f};
constexpr float edge_room = 1.4f;      // m a lane keeps from the road's edge
constexpr float blocker_range = 40.0f; // m ahead that a slower car makes it think of passing
constexpr float pass_margin = 1.0f;    // m between a passing car and the one it passes
constexpr float follow_gap = 10.0f;    // m kept behind a car it cannot pass
constexpr float alongside = 6.0f;      // m along the lap within which a car is alongside
constexpr float anticipation = 0.5f;   // s ahead at which the plan's speed is read too
constexpr float top_share = 0.96f;     // of the car's top speed, the most it asks for

bool same(const RacingCar& a, const RacingCar& b) {
    return a.object == b.object;
}

} // namespace

PilotCar PilotCar::of(const VehicleTuning& t) {
    PilotCar car;
    car.wheelbase = std::max(t.front_axle - t.rear_axle, 0.5f);
    car.steering_angle = std::max(t.steering_angle, 1.0f);
    car.high_speed_steering = t.high_speed_steering;
    car.top_speed = std::max(t.top_speed_mph, 1.0f) / mph_per_mps;
    return car;
}

float Pilot::planned_speed(const Waypoints& waypoints, float distance, float speed) const {
    auto on_lane = [&](const Waypoints::Frame& f) {
        // The inside of a bend is tighter than the centre line, the outside wider.
        const float squeeze = std::clamp(1.0f - f.curvature * m_lane, 0.5f, 1.0f);
        return f.speed * std::sqrt(squeeze);
    };
    const float here = on_lane(waypoints.at(distance));
    const float soon =
        on_lane(waypoints.at(distance + anticipation * std::max(speed, 0.0f) + 3.0f));
    return m_pace * std::min(here, soon);
}

bool Pilot::lane_clear(const Waypoints& waypoints, const RacingCar& me,
                       std::span<const RacingCar> field, float lane,
                       const RacingCar* ignore) const {
    for (const RacingCar& c : field) {
        if (same(c, me) || (ignore && same(c, *ignore))) continue;
        const float d = waypoints.ahead(me.place.distance, c.place.distance);
        if (d > -12.0f && d < 25.0f && std::abs(c.place.offset - lane) < car_width + 0.2f)
            return false;
    }
    return true;
}

bool Pilot::path_clear(const Waypoints& waypoints, const RacingCar& me,
                       std::span<const RacingCar> field, float to) const {
    for (const RacingCar& c : field) {
        if (same(c, me)) continue;
        const float d = waypoints.ahead(me.place.distance, c.place.distance);
        if (std::abs(d) > alongside) continue;
        const float before = std::abs(c.place.offset - m_lane);
        const float after = std::abs(c.place.offset - to);
        if (after < car_width && after < before) return false; // closing on a car alongside
    }
    return true;
}

void Pilot::choose_lane(const Waypoints& waypoints, const RacingCar& me,
                        std::span<const RacingCar> field, float& target_speed) {
    const float room = std::max(0.5f * waypoints.at(me.place.distance).width - edge_room, 0.0f);
    const RacingCar* blocker = nullptr;
    float gap = std::numeric_limits<float>::max();
    for (const RacingCar& c : field) {
        if (same(c, me)) continue;
        const float d = waypoints.ahead(me.place.distance, c.place.distance);
        if (d <= 0.0f || d > blocker_range || d >= gap) continue;
        if (std::abs(c.place.offset - m_lane) >= car_width) continue;
        blocker = &c;
        gap = d;
    }
    if (blocker && blocker->speed < target_speed - 0.3f) {
        const float beside = car_width + pass_margin;
        const bool passing = std::abs(m_target - blocker->place.offset) >= beside - 0.05f &&
                             lane_clear(waypoints, me, field, m_target, blocker);
        if (!passing) {
            float best = m_target;
            float best_move = std::numeric_limits<float>::max();
            for (const float side : {-1.0f, 1.0f}) {
                const float lane = std::clamp(blocker->place.offset + side * beside, -room, room);
                if (std::abs(lane - blocker->place.offset) < beside - 0.05f) continue; // no room
                if (!lane_clear(waypoints, me, field, lane, blocker)) continue;
                if (std::abs(lane - m_lane) < best_move) {
                    best = lane;
                    best_move = std::abs(lane - m_lane);
                }
            }
            m_target = best;
        }
    } else if (!blocker && m_target != m_home && lane_clear(waypoints, me, field, m_home, nullptr)) {
        m_target = m_home;
    }
    // Until it has moved over, it keeps its distance from the car in front of it.
    if (blocker && std::abs(blocker->place.offset - m_lane) < car_width) {
        const float follow = std::max(blocker->speed + 0.4f * (gap - follow_gap), 0.0f);
        target_speed = std::min(target_speed, follow);
    }
    m_target = std::clamp(m_target, -room, room);
}

float Pilot::steer_towards(const Waypoints& waypoints, const RacingCar& me,
                           const PilotCar& car) const {
    const float speed = std::max(me.speed, 0.0f);
    const float look = std::clamp(5.0f + 0.6f * speed, min_look_ahead, max_look_ahead);
    const Waypoints::Frame aim = waypoints.at(me.place.distance + look);
    const float room = std::max(0.5f * aim.width - edge_room, 0.0f);
    const glm::vec3 target = aim.position + std::clamp(m_lane, -room, room) * aim.right;
    glm::vec3 nose(me.forward.x, 0.0f, me.forward.z);
    if (glm::length(nose) < 1e-3f) nose = aim.tangent;
    nose = glm::normalize(nose);
    const glm::vec3 right = glm::cross(up, nose);
    const glm::vec3 to = target - me.position;
    const float x = glm::dot(to, right);
    const float z = glm::dot(to, nose);
    const float reach = std::max(std::sqrt(x * x + z * z), 1.0f);
    // Pure pursuit: the arc through the target point, as a front-wheel angle.
    const float bend = 2.0f * x / (reach * reach);
    const float wheel = std::atan(bend * car.wheelbase);
    const float share = std::clamp(speed / car.top_speed, 0.0f, 1.0f);
    const float lock =
        glm::radians(car.steering_angle) * (1.0f + (car.high_speed_steering - 1.0f) * share);
    return std::clamp(wheel / lock, -1.0f, 1.0f);
}

PilotOrder Pilot::update(const Waypoints& waypoints, const RacingCar& me,
                         std::span<const RacingCar> field, const PilotCar& car, float dt) {
    PilotOrder order;
    order.target_speed =
        std::min(planned_speed(waypoints, me.place.distance, me.speed), top_share * car.top_speed);
    choose_lane(waypoints, me, field, order.target_speed);
    const float step = std::clamp(m_target - m_lane, -lane_speed * dt, lane_speed * dt);
    if (path_clear(waypoints, me, field, m_lane + step)) m_lane += step;
    order.steer = steer_towards(waypoints, me, car);
    return order;
}

bool StuckWatch::update(float speed, float target_speed, float& steer, float dt) {
    if (m_reverse_left > 0.0f) {
        m_reverse_left -= dt;
        steer = m_lock;
        return m_reverse_left > 0.0f;
    }
    if (target_speed > 2.0f && std::abs(speed) < stuck_speed)
        m_stuck += dt;
    else
        m_stuck = 0.0f;
    if (m_stuck < stuck_time) return false;
    m_stuck = 0.0f;
    m_reverse_left = reverse_time;
    // Backing away from what it ran into: the lock opposite to where it wanted to turn.
    m_lock = std::abs(steer) > 0.1f ? (steer > 0.0f ? -1.0f : 1.0f) : 0.0f;
    steer = m_lock;
    return true;
}

} // namespace tarmac

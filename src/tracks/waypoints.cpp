/*
 * Turns a closed centre line into waypoints with distance, direction, curvature and planned speed,
 * and converts between world positions and distances along the lap. The constructor works in
 * passes that build on each other: distances first, then directions and cornering speeds, then
 * braking. After that, locate() finds the nearest segment through on_segment(), and at()
 * interpolates a frame from a distance. Lengths along the lap are measured level, ignoring height,
 * and wrap at m_lap.
 */
#include "tracks/waypoints.hpp"

#include "platform/core/errors.hpp"

#include <algorithm>
#include <cmath>
#include <string>

namespace tarmac {
namespace {

constexpr glm::vec3 up{0.0f, 1.0f, 0.0f};
// Curvature is read over chords of about this length each way: the points' spacing alone
// would make a bend's speed jump from point to point.
constexpr float curvature_span = 8.0f;
// A car seen further than this from the segments near its hint is searched for everywhere.
constexpr float lost_distance = 25.0f;
constexpr std::size_t hint_window = 4; // segments each way: a car moves a metre a tick at most

glm::vec3 level(glm::vec3 v) {
    return {v.x, 0.0f, v.z};
}

glm::vec3 level_unit(glm::vec3 v) {
    const glm::vec3 l = level(v);
    const float n = glm::length(l);
    // A vector with no level part has no heading; +z stands in, so that nothing is divided by
    // zero.
    return n > 0.0f ? l / n : glm::vec3(0, 0, 1);
}

// The turn from direction a to direction b about the up axis, positive to the right.
float turn(glm::vec3 a, glm::vec3 b) {
    // The cross product's y carries the sign: from +z to +x it is 1 and the dot product 0, giving
    // +90 degrees, a right turn.
    return std::atan2(glm::cross(a, b).y, glm::dot(a, b));
}

} // namespace

Waypoints::Waypoints(const std::vector<glm::vec3>& points, const std::vector<float>& widths,
                     const SpeedPlan& plan)
    : m_plan(plan) {
    const std::size_t n = points.size();
    if (n < 3)
        throw ConfigError("a circuit needs at least 3 centre-line points, not " +
                          std::to_string(n));
    if (widths.size() != n)
        throw ConfigError("a circuit has " + std::to_string(n) + " centre-line points but " +
                          std::to_string(widths.size()) + " widths");
    m_points.resize(n);
    float distance = 0.0f;
    for (std::size_t i = 0; i < n; ++i) {
        if (!(widths[i] > 0.0f))
            throw ConfigError("the circuit's width at point " + std::to_string(i) +
                              " is not positive");
        // The last point is joined to the first, so a list that repeats its first point at the end
        // is refused below. The check also guarantees on_segment() a length to divide by.
        const float step = glm::length(level(points[(i + 1) % n] - points[i]));
        if (!(step > 1e-3f))
            throw ConfigError("the circuit's points " + std::to_string(i) + " and " +
                              std::to_string((i + 1) % n) + " lie in the same place");
        Waypoint& w = m_points[i];
        w.position = points[i];
        w.width = widths[i];
        // Taken before the step is added: point 0 lies at 0, and m_lap ends up including the
        // closing segment.
        w.distance = distance;
        distance += step;
    }
    m_lap = distance;

    const float spacing = m_lap / static_cast<float>(n);
    // Points to look each way: 4 m spacing gives 2. At least 1, or wide spacing would round to 0
    // and leave chords of no length; at most n / 3, so that the points behind and ahead stay
    // different ones.
    const auto k = static_cast<std::size_t>(
        std::clamp(std::lround(curvature_span / spacing), 1L, static_cast<long>(n / 3)));
    for (std::size_t i = 0; i < n; ++i) {
        Waypoint& w = m_points[i];
        const glm::vec3 prev = points[(i + n - 1) % n];
        const glm::vec3 next = points[(i + 1) % n];
        w.tangent = level_unit(next - prev);
        w.right = glm::normalize(glm::cross(up, w.tangent));
        const glm::vec3 back = level(points[i] - points[(i + n - k) % n]);
        const glm::vec3 fore = level(points[(i + k) % n] - points[i]);
        const float chord = 0.5f * (glm::length(back) + glm::length(fore));
        // Angle turned per metre: 0.16 rad over 8 m chords is 0.02, a 50 m radius. With a grip of
        // 7 the speed below is then sqrt(7 / 0.02), about 18.7 m/s.
        w.curvature = turn(glm::normalize(back), glm::normalize(fore)) / chord;
        const float bend = std::abs(w.curvature);
        w.speed = bend > 1e-6f ? std::min(plan.top_speed, std::sqrt(plan.corner_grip / bend))
                               : plan.top_speed;
    }
    // Braking: nowhere faster than the next point's speed allows with the planned braking over
    // the way there. Twice round, so that a slow point near the start reaches the lap's end.
    for (int pass = 0; pass < 2; ++pass)
        for (std::size_t j = n; j-- > 0;) {
            // Going backwards, the next point has already been lowered, so one slow bend reaches
            // back over many points. From v² = u² + 2as: 10 m/s ahead, 4 m away, with braking 6,
            // allows about 12.2 here.
            const Waypoint& next = m_points[(j + 1) % n];
            const float step = glm::length(level(next.position - m_points[j].position));
            const float reach = std::sqrt(next.speed * next.speed + 2.0f * plan.braking * step);
            m_points[j].speed = std::min(m_points[j].speed, reach);
        }
}

Waypoints::Place Waypoints::on_segment(glm::vec3 position, std::size_t i, float& away2) const {
    const Waypoint& a = m_points[i];
    const Waypoint& b = m_points[(i + 1) % m_points.size()];
    const glm::vec3 along = level(b.position - a.position);
    const float length2 = glm::dot(along, along);
    const glm::vec3 from_a = level(position - a.position);
    // The clamp keeps the foot on the segment. Past an end, aside also has a lengthwise part,
    // which counts in away2 but not in the offset.
    const float t = std::clamp(glm::dot(from_a, along) / length2, 0.0f, 1.0f);
    const glm::vec3 aside = from_a - t * along;
    const glm::vec3 across = glm::normalize(glm::cross(up, along));
    away2 = glm::dot(aside, aside);
    Place p;
    p.index = i;
    // The end of the last segment is the start line, so m_lap must become 0.
    p.distance = wrap(a.distance + t * std::sqrt(length2));
    // Positive to the right of the direction of travel, negative to the left.
    p.offset = glm::dot(aside, across);
    return p;
}

Waypoints::Place Waypoints::locate(glm::vec3 position, std::size_t hint) const {
    const std::size_t n = m_points.size();
    auto search = [&](std::size_t first, std::size_t count, float& best_away2) {
        Place best;
        best_away2 = std::numeric_limits<float>::max();
        for (std::size_t k = 0; k < count; ++k) {
            float away2 = 0.0f;
            const Place p = on_segment(position, (first + k) % n, away2);
            if (away2 < best_away2) {
                best_away2 = away2;
                best = p;
            }
        }
        return best;
    };
    float away2 = 0.0f;
    // A hint that is no index, or a lap of nine segments or fewer, goes straight to the full
    // search.
    if (hint < n && 2 * hint_window + 1 < n) {
        // Adding n first keeps the unsigned index from going below zero: hint 1 of 100 starts at
        // 97.
        const Place near = search((hint + n - hint_window) % n, 2 * hint_window + 1, away2);
        // A match near the hint wins even if another stretch of road is closer, so a car keeps its
        // place where the circuit runs beside itself.
        if (away2 < lost_distance * lost_distance) return near;
    }
    return search(0, n, away2);
}

float Waypoints::wrap(float distance) const {
    float d = std::fmod(distance, m_lap);
    // fmod keeps the sign, so -5 on a 1000 m lap becomes 995. A tiny negative can round up to
    // m_lap itself; the next line keeps the result below it.
    if (d < 0.0f) d += m_lap;
    return d >= m_lap ? 0.0f : d;
}

// The shorter way round, negative when the target lies behind: at most half a lap either way.
float Waypoints::ahead(float from, float to) const {
    float d = wrap(to - from);
    if (d > 0.5f * m_lap) d -= m_lap;
    return d;
}

Waypoints::Frame Waypoints::at(float distance) const {
    const float d = wrap(distance);
    const auto it = std::upper_bound(m_points.begin(), m_points.end(), d,
                                     [](float v, const Waypoint& w) { return v < w.distance; });
    // Point 0 lies at 0 and d is not negative, so the search never stops at the first point and
    // the subtraction cannot underflow.
    const std::size_t i = static_cast<std::size_t>(it - m_points.begin()) - 1;
    const std::size_t j = (i + 1) % m_points.size();
    const Waypoint& a = m_points[i];
    const Waypoint& b = m_points[j];
    // The closing segment ends at m_lap, not at point 0's distance: from 996 on a 1000 m lap its
    // length is 4.
    const float length = (j == 0 ? m_lap : b.distance) - a.distance;
    const float t = std::clamp((d - a.distance) / length, 0.0f, 1.0f);
    Frame f;
    f.index = i;
    f.position = a.position + t * (b.position - a.position);
    // A blend of two unit vectors is shorter than one, so it is brought back to unit length, and
    // right is derived from it to stay square to it.
    f.tangent = level_unit(a.tangent + t * (b.tangent - a.tangent));
    f.right = glm::normalize(glm::cross(up, f.tangent));
    f.width = a.width + t * (b.width - a.width);
    f.curvature = a.curvature + t * (b.curvature - a.curvature);
    f.speed = a.speed + t * (b.speed - a.speed);
    return f;
}

} // namespace tarmac

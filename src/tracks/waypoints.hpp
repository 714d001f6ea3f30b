#pragma once

#include <glm/glm.hpp>

#include <cstddef>
#include <limits>
#include <vector>

namespace tarmac {

// How fast the drivers plan to take the track: the speeds every waypoint allows.
struct SpeedPlan {
    float corner_grip = 7.0f; // m/s² of sideways pull allowed in a corner
    float top_speed = 40.0f;  // m/s on the straights
    float braking = 6.0f;     // m/s² of braking planned before a slower point
};

// One point of a circuit's centre line with what the drivers need there.
struct Waypoint {
    glm::vec3 position{0.0f}; // on the centre line
    glm::vec3 tangent{0, 0, 1}; // unit, level, along the lap
    glm::vec3 right{1, 0, 0};   // unit, level, across the road to the right
    float distance = 0.0f;      // m along the lap from the first point
    float width = 12.0f;        // m of road, edge to edge
    float curvature = 0.0f;     // 1/m, positive in a right-hand bend
    float speed = 0.0f;         // m/s the plan allows here: the corner, and braking for the next
};

// The centre line of a closed circuit (the last point joins the first) as waypoints with a
// speed plan, and where things are along it.
class Waypoints {
  public:
    static constexpr std::size_t no_hint = std::numeric_limits<std::size_t>::max();

    // Throws ConfigError for fewer than 3 points, a width list of another length, a width that
    // is not positive, or two points in the same place.
    Waypoints(const std::vector<glm::vec3>& points, const std::vector<float>& widths,
              const SpeedPlan& plan = {});

    std::size_t size() const { return m_points.size(); }
    const Waypoint& operator[](std::size_t i) const { return m_points[i]; }
    const std::vector<Waypoint>& points() const { return m_points; }
    float lap_length() const { return m_lap; }
    const SpeedPlan& plan() const { return m_plan; }

    // Where a position lies along the centre line.
    struct Place {
        std::size_t index = 0; // the waypoint that starts its segment
        float distance = 0.0f; // m along the lap, 0 .. lap length
        float offset = 0.0f;   // m from the centre line, positive to the right
    };
    // The nearest place on the centre line. With a hint (the index found a moment ago) only
    // segments near it are searched, which is what a car moving along the lap needs.
    Place locate(glm::vec3 position, std::size_t hint = no_hint) const;

    // The centre line at a distance along the lap (any distance: it wraps), between waypoints.
    struct Frame {
        glm::vec3 position{0.0f};
        glm::vec3 tangent{0, 0, 1};
        glm::vec3 right{1, 0, 0};
        float width = 0.0f;
        float curvature = 0.0f;
        float speed = 0.0f;
        std::size_t index = 0;
    };
    Frame at(float distance) const;

    // A distance along the lap brought into 0 .. lap length.
    float wrap(float distance) const;
    // How far `to` lies ahead of `from` along the lap, the short way: -lap/2 .. lap/2.
    float ahead(float from, float to) const;

  private:
    // The nearest place on segment i; `away2` is the squared level distance from it.
    Place on_segment(glm::vec3 position, std::size_t i, float& away2) const;

    std::vector<Waypoint> m_points;
    SpeedPlan m_plan;
    float m_lap = 0.0f;
};

} // namespace tarmac

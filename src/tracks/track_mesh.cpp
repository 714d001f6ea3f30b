#include "tracks/track_mesh.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace tarmac {
namespace {

constexpr glm::vec3 up{0.0f, 1.0f, 0.0f};
constexpr float marking_lift = 0.01f; // paint sits this far above the asphalt
// Paint of a worn cream rather than pure white, which is the HUD's ink.
const glm::vec4 kerb_red{0.78f, 0.1f, 0.08f, 1.0f};
const glm::vec4 kerb_white{0.86f, 0.84f, 0.7f, 1.0f};
const glm::vec4 line_white{0.88f, 0.85f, 0.66f, 1.0f};
constexpr std::size_t kerb_run_on = 3; // segments of kerb before and after a bend

// Adds geometry to a drawn mesh, each triangle wound to face its normal.
class Drawn {
  public:
    explicit Drawn(MeshData& mesh) : m_mesh(mesh) {}

    std::uint32_t vertex(glm::vec3 p, glm::vec3 n) {
        m_mesh.positions.push_back(p);
        m_mesh.normals.push_back(n);
        return static_cast<std::uint32_t>(m_mesh.positions.size() - 1);
    }
    std::uint32_t vertex(glm::vec3 p, glm::vec3 n, glm::vec4 colour) {
        m_mesh.colours.push_back(colour);
        return vertex(p, n);
    }
    // a-b is one edge, c-d the facing one (a across from c).
    void quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
        triangle(a, b, c);
        triangle(c, b, d);
    }

  private:
    void triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        const glm::vec3& pa = m_mesh.positions[a];
        const glm::vec3 facing = glm::cross(m_mesh.positions[b] - pa, m_mesh.positions[c] - pa);
        if (glm::dot(facing, m_mesh.normals[a]) < 0.0f) std::swap(b, c);
        m_mesh.indices.insert(m_mesh.indices.end(), {a, b, c});
    }

    MeshData& m_mesh;
};

// Adds triangles to a collision mesh (either winding collides).
class Solid {
  public:
    explicit Solid(CollisionMesh& mesh) : m_mesh(mesh) {}
    std::uint32_t vertex(glm::vec3 p) {
        m_mesh.vertices.push_back(p);
        return static_cast<std::uint32_t>(m_mesh.vertices.size() - 1);
    }
    void quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
        m_mesh.indices.insert(m_mesh.indices.end(), {a, b, c, c, b, d});
    }

  private:
    CollisionMesh& m_mesh;
};

// The waypoints the collision meshes are built on: all of them in bends, and only the ends of
// runs that lie on one straight line at one width (up to a few tens of metres long), so that the
// physics walks a shallower tree on every wheel ray.
std::vector<std::size_t> collision_stations(const Waypoints& wp) {
    constexpr float tolerance = 0.02f; // m off the chord
    constexpr float longest = 30.0f;   // m of one run
    const std::size_t n = wp.size();
    std::vector<std::size_t> out;
    std::size_t from = 0;
    out.push_back(0);
    while (from < n) {
        std::size_t to = from + 1;
        // Extend the run while every point between stays on the chord.
        while (to + 1 <= n) {
            const std::size_t next = to + 1;
            const Waypoint& a = wp[from];
            const Waypoint& b = wp[next % n];
            const glm::vec3 chord = b.position - a.position;
            const float length = glm::length(chord);
            bool straight = length <= longest && b.width == a.width;
            for (std::size_t k = from + 1; k < next && straight; ++k) {
                const glm::vec3 off = wp[k].position - a.position;
                const glm::vec3 aside = off - glm::dot(off, chord) / (length * length) * chord;
                straight = glm::length(aside) <= tolerance && wp[k].width == a.width;
            }
            if (!straight || next > n) break;
            to = next;
        }
        if (to >= n) break;
        out.push_back(to);
        from = to;
    }
    return out;
}

glm::vec3 across(const Waypoint& w, float offset, float lift = 0.0f) {
    return w.position + offset * w.right + lift * up;
}

// Which segments get kerbs: the bends, run on a little at both ends.
std::vector<bool> kerbed_segments(const Waypoints& wp, float bend) {
    const std::size_t n = wp.size();
    std::vector<bool> tight(n), out(n);
    for (std::size_t i = 0; i < n; ++i)
        tight[i] = std::max(std::abs(wp[i].curvature), std::abs(wp[(i + 1) % n].curvature)) >= bend;
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t k = 0; k <= 2 * kerb_run_on && !out[i]; ++k)
            out[i] = tight[(i + n + k - kerb_run_on) % n];
    return out;
}

void build_road(const Waypoints& wp, TrackMeshes& out) {
    Drawn road(out.road);
    const std::size_t n = wp.size();
    for (std::size_t i = 0; i < n; ++i) {
        road.vertex(across(wp[i], -0.5f * wp[i].width), up);
        road.vertex(across(wp[i], 0.5f * wp[i].width), up);
    }
    for (std::size_t i = 0; i < n; ++i) {
        const auto a = static_cast<std::uint32_t>(2 * i);
        const auto b = static_cast<std::uint32_t>(2 * ((i + 1) % n));
        road.quad(a, b, a + 1, b + 1);
    }
}

void build_markings(const Waypoints& wp, const TrackLayout& layout, TrackMeshes& out) {
    Drawn paint(out.markings);
    const std::size_t n = wp.size();
    const std::vector<bool> kerbs = kerbed_segments(wp, layout.kerb_bend);
    auto strip = [&](const Waypoint& a, const Waypoint& b, float from_edge, float width,
                     float side, glm::vec4 colour) {
        // `from_edge`: how far in from the road's edge the strip's outer side lies.
        const float outer_a = 0.5f * a.width - from_edge, outer_b = 0.5f * b.width - from_edge;
        const std::uint32_t v0 = paint.vertex(across(a, side * outer_a, marking_lift), up, colour);
        const std::uint32_t v1 = paint.vertex(across(b, side * outer_b, marking_lift), up, colour);
        const std::uint32_t v2 =
            paint.vertex(across(a, side * (outer_a - width), marking_lift), up, colour);
        const std::uint32_t v3 =
            paint.vertex(across(b, side * (outer_b - width), marking_lift), up, colour);
        paint.quad(v0, v1, v2, v3);
    };
    for (std::size_t i = 0; i < n; ++i) {
        const Waypoint& a = wp[i];
        const Waypoint& b = wp[(i + 1) % n];
        for (const float side : {-1.0f, 1.0f}) {
            if (kerbs[i])
                strip(a, b, 0.0f, layout.kerb_width, side, i % 2 ? kerb_white : kerb_red);
            else
                strip(a, b, 0.5f, layout.line_width, side, line_white);
        }
    }
}

void build_verges(const Waypoints& wp, const TrackLayout& layout, TrackMeshes& out) {
    Drawn verge(out.verge);
    const std::size_t n = wp.size();
    for (const float side : {-1.0f, 1.0f}) {
        const auto first = static_cast<std::uint32_t>(out.verge.positions.size());
        for (std::size_t i = 0; i < n; ++i) {
            verge.vertex(across(wp[i], side * 0.5f * wp[i].width), up);
            verge.vertex(across(wp[i], side * (0.5f * wp[i].width + layout.verge)), up);
        }
        for (std::size_t i = 0; i < n; ++i) {
            const auto a = first + static_cast<std::uint32_t>(2 * i);
            const auto b = first + static_cast<std::uint32_t>(2 * ((i + 1) % n));
            verge.quad(a, b, a + 1, b + 1);
        }
    }
}

// A barrier's cross-section at a waypoint: inner and outer face, bottom and top.
struct Section {
    glm::vec3 inner_low, inner_high, outer_high, outer_low;
};

Section section(const Waypoint& w, const TrackLayout& layout, float side) {
    const float inner = side * (0.5f * w.width + layout.verge);
    const float outer = inner + side * layout.barrier_thickness;
    return {across(w, inner), across(w, inner, layout.barrier_height),
            across(w, outer, layout.barrier_height), across(w, outer)};
}

void build_barriers(const Waypoints& wp, const TrackLayout& layout,
                    const std::vector<std::size_t>& stations, TrackMeshes& out) {
    Drawn drawn(out.barriers);
    Solid solid(out.barrier_walls);
    const std::size_t n = wp.size();
    for (const float side : {-1.0f, 1.0f}) {
        // Drawn: each face has vertices of its own, for its own normal.
        const auto first = static_cast<std::uint32_t>(out.barriers.positions.size());
        for (std::size_t i = 0; i < n; ++i) {
            const Section s = section(wp[i], layout, side);
            const glm::vec3 outward = side * wp[i].right;
            drawn.vertex(s.inner_low, -outward);
            drawn.vertex(s.inner_high, -outward);
            drawn.vertex(s.inner_high, up);
            drawn.vertex(s.outer_high, up);
            drawn.vertex(s.outer_high, outward);
            drawn.vertex(s.outer_low, outward);
        }
        for (std::size_t i = 0; i < n; ++i) {
            const auto a = first + static_cast<std::uint32_t>(6 * i);
            const auto b = first + static_cast<std::uint32_t>(6 * ((i + 1) % n));
            for (std::uint32_t face = 0; face < 3; ++face)
                drawn.quad(a + 2 * face, b + 2 * face, a + 2 * face + 1, b + 2 * face + 1);
        }
        // Solid: the inner face, the top and the outer face, standing on the verge, which
        // closes it from below; on the collision stations.
        const auto base = static_cast<std::uint32_t>(out.barrier_walls.vertices.size());
        for (const std::size_t i : stations) {
            const Section s = section(wp[i], layout, side);
            for (const glm::vec3 p : {s.inner_low, s.inner_high, s.outer_high, s.outer_low})
                solid.vertex(p);
        }
        const std::size_t m = stations.size();
        for (std::size_t i = 0; i < m; ++i) {
            const auto a = base + static_cast<std::uint32_t>(4 * i);
            const auto b = base + static_cast<std::uint32_t>(4 * ((i + 1) % m));
            for (std::uint32_t k = 0; k < 3; ++k)
                solid.quad(a + k, b + k, a + k + 1, b + k + 1);
        }
    }
}

void build_surface(const Waypoints& wp, const TrackLayout& layout,
                   const std::vector<std::size_t>& stations, TrackMeshes& out) {
    Solid solid(out.surface);
    constexpr std::uint32_t columns = 3; // barrier to centre line to barrier: two strips
    for (const std::size_t i : stations) {
        const float edge = 0.5f * wp[i].width + layout.verge;
        for (const float o : {-edge, 0.0f, edge})
            solid.vertex(across(wp[i], o));
    }
    const std::size_t m = stations.size();
    for (std::size_t i = 0; i < m; ++i) {
        const auto a = static_cast<std::uint32_t>(columns * i);
        const auto b = static_cast<std::uint32_t>(columns * ((i + 1) % m));
        for (std::uint32_t k = 0; k + 1 < columns; ++k)
            solid.quad(a + k, b + k, a + k + 1, b + k + 1);
    }
}

void build_ground(const Waypoints& wp, const TrackLayout& layout, TrackMeshes& out) {
    glm::vec2 lo(wp[0].position.x, wp[0].position.z), hi = lo;
    float y = wp[0].position.y;
    for (const Waypoint& w : wp.points()) {
        lo = glm::min(lo, glm::vec2(w.position.x, w.position.z));
        hi = glm::max(hi, glm::vec2(w.position.x, w.position.z));
        y = std::min(y, w.position.y);
    }
    lo -= glm::vec2(layout.ground_margin);
    hi += glm::vec2(layout.ground_margin);
    const float cell = std::max(layout.ground_cell, 1.0f);
    const auto cols = static_cast<std::uint32_t>(std::ceil((hi.x - lo.x) / cell));
    const auto rows = static_cast<std::uint32_t>(std::ceil((hi.y - lo.y) / cell));
    Drawn drawn(out.ground);
    Solid solid(out.ground_floor);
    out.ground_floor.smooth_edges = false; // nothing slides on it: the barriers keep all in
    const float floor = y - layout.ground_drop;
    for (std::uint32_t r = 0; r <= rows; ++r)
        for (std::uint32_t c = 0; c <= cols; ++c) {
            const glm::vec3 p(lo.x + static_cast<float>(c) * cell, floor,
                              lo.y + static_cast<float>(r) * cell);
            drawn.vertex(p, up);
            solid.vertex(p);
        }
    const std::uint32_t row = cols + 1;
    for (std::uint32_t r = 0; r < rows; ++r)
        for (std::uint32_t c = 0; c < cols; ++c) {
            const std::uint32_t a = r * row + c;
            drawn.quad(a, a + row, a + 1, a + row + 1);
            solid.quad(a, a + row, a + 1, a + row + 1);
        }
}

} // namespace

TrackMeshes build_track_meshes(const Waypoints& waypoints, const TrackLayout& layout) {
    TrackMeshes out;
    build_road(waypoints, out);
    build_markings(waypoints, layout, out);
    build_verges(waypoints, layout, out);
    const std::vector<std::size_t> stations = collision_stations(waypoints);
    build_barriers(waypoints, layout, stations, out);
    build_surface(waypoints, layout, stations, out);
    build_ground(waypoints, layout, out);
    return out;
}

} // namespace tarmac

/*
 * Checks triangle meshes and builds the basic shapes from positions, normals and indices. The
 * shapes leave colours and texture coordinates empty, which validate() accepts. Vertices are
 * shared between triangles only where their normals agree, so box faces and cylinder caps have
 * their own. The index order in each builder gives the winding the renderer expects from outside;
 * changing a corner order or an axis means checking the cross product again.
 */
#include "platform/render/mesh_data.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include "platform/core/errors.hpp"

namespace tarmac {

// Optional attributes pass when empty, but once present they must match the position count. The
// first mismatch throws, so later ones go unreported.
void validate(const MeshData& mesh) {
    const auto count = mesh.positions.size();
    if (mesh.normals.size() != count)
        throw ConfigError("mesh: " + std::to_string(mesh.normals.size()) + " normals for " +
                          std::to_string(count) + " positions");
    if (!mesh.colours.empty() && mesh.colours.size() != count)
        throw ConfigError("mesh: " + std::to_string(mesh.colours.size()) + " colours for " +
                          std::to_string(count) + " positions");
    if (!mesh.uvs.empty() && mesh.uvs.size() != count)
        throw ConfigError("mesh: " + std::to_string(mesh.uvs.size()) + " texture coordinates for " +
                          std::to_string(count) + " positions");
    if (mesh.indices.empty() || mesh.indices.size() % 3 != 0)
        throw ConfigError("mesh: " + std::to_string(mesh.indices.size()) +
                          " indices do not make whole triangles");
    // The emptiness check above makes it valid to dereference max_element(). As the highest index
    // must be below the count, a mesh without positions is refused here as well.
    const auto highest = *std::max_element(mesh.indices.begin(), mesh.indices.end());
    if (highest >= count)
        throw ConfigError("mesh: index " + std::to_string(highest) + " past the last of " +
                          std::to_string(count) + " vertices");
}

namespace {

std::uint32_t next_index(const MeshData& m) {
    return static_cast<std::uint32_t>(m.positions.size());
}

// A flat quad centred on `centre` spanning ±u and ±v; u × v is its outward normal.
void add_quad(MeshData& m, glm::vec3 centre, glm::vec3 u, glm::vec3 v) {
    // Read before the corners are added, so it is the index of the first of them. `u` and `v` must
    // be non-zero and not parallel, or the normal would come from dividing by zero.
    const auto base = next_index(m);
    const glm::vec3 n = glm::normalize(glm::cross(u, v));
    for (const glm::vec3 p : {centre - u - v, centre + u - v, centre + u + v, centre - u + v}) {
        m.positions.push_back(p);
        m.normals.push_back(n);
    }
    // Two triangles sharing the diagonal from corner 0 to corner 2. For the first, the edges are
    // 2u and 2u + 2v, whose cross product is 4(u × v), along the normal.
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

} // namespace

MeshData make_box(glm::vec3 size) {
    MeshData m;
    // Half sizes, because add_quad() reaches out both ways from the centre: a size of 1 gives
    // faces at -0.5 and +0.5.
    const glm::vec3 h = size * 0.5f;
    const glm::vec3 x{h.x, 0, 0}, y{0, h.y, 0}, z{0, 0, h.z};
    // Each pair (u, v) has u × v pointing out of its face.
    add_quad(m, x, y, z);
    // The two axes swap places against the opposite face, since y × z is +x and z × y is -x.
    add_quad(m, -x, z, y);
    add_quad(m, y, z, x);
    add_quad(m, -y, x, z);
    add_quad(m, z, x, y);
    add_quad(m, -z, y, x);
    return m;
}

MeshData make_cylinder(float radius, float height, int segments) {
    // Fewer than three segments would enclose no volume.
    segments = std::max(segments, 3);
    MeshData m;
    const float top = height * 0.5f;
    const auto ring = [&](int i) {
        const float a = glm::two_pi<float>() * static_cast<float>(i) / static_cast<float>(segments);
        return glm::vec3{std::cos(a), 0.0f, std::sin(a)};
    };
    // Side: a column of two vertices per step, the seam doubled so each column is its own.
    const auto side = next_index(m);
    // Runs one step past the last segment: 24 segments give 25 columns, 50 vertices. Even offsets
    // are at the bottom, odd ones at the top, which the indices below count on.
    for (int i = 0; i <= segments; ++i) {
        const glm::vec3 d = ring(i);
        m.positions.push_back(d * radius + glm::vec3{0, -top, 0});
        m.normals.push_back(d);
        m.positions.push_back(d * radius + glm::vec3{0, top, 0});
        m.normals.push_back(d);
    }
    for (int i = 0; i < segments; ++i) {
        // `b` and `b + 1` are the bottom and top of this column, `b + 2` and `b + 3` those of the
        // next.
        const auto b = side + static_cast<std::uint32_t>(2 * i);
        // Angle grows from +x towards +z; seen from outside that runs right to left.
        m.indices.insert(m.indices.end(), {b, b + 3, b + 2, b, b + 1, b + 3});
    }
    // Caps: a centre and a ring each, with the cap's own flat normal.
    for (const float sign : {1.0f, -1.0f}) {
        // The rim vertices are added again rather than shared with the side, whose normals point
        // outwards instead of along the axis.
        const auto centre = next_index(m);
        const glm::vec3 n{0, sign, 0};
        m.positions.push_back(n * top);
        m.normals.push_back(n);
        for (int i = 0; i < segments; ++i) {
            m.positions.push_back(ring(i) * radius + n * top);
            m.normals.push_back(n);
        }
        for (int i = 0; i < segments; ++i) {
            const auto a = centre + 1 + static_cast<std::uint32_t>(i);
            // The remainder closes the fan: with 24 segments, the last rim vertex 23 pairs with 0.
            // The order of `a` and `b` flips between the caps so that both face outwards.
            const auto b = centre + 1 + static_cast<std::uint32_t>((i + 1) % segments);
            if (sign > 0)
                m.indices.insert(m.indices.end(), {centre, b, a});
            else
                m.indices.insert(m.indices.end(), {centre, a, b});
        }
    }
    return m;
}

MeshData make_sphere(float radius, int rings, int segments) {
    // With a single ring, both pole tests below would apply to the same row and no triangle would
    // be left.
    rings = std::max(rings, 2);
    segments = std::max(segments, 3);
    MeshData m;
    for (int r = 0; r <= rings; ++r) {
        const float polar = glm::pi<float>() * static_cast<float>(r) / static_cast<float>(rings);
        // The first and last vertex of a ring share a place, so 24 segments take 25 vertices. At
        // the poles a whole ring falls on one point.
        for (int s = 0; s <= segments; ++s) {
            const float a =
                glm::two_pi<float>() * static_cast<float>(s) / static_cast<float>(segments);
            // From the top pole (r = 0) down to the bottom one.
            const glm::vec3 n{std::sin(polar) * std::cos(a), std::cos(polar),
                              std::sin(polar) * std::sin(a)};
            m.positions.push_back(n * radius);
            m.normals.push_back(n);
        }
    }
    const auto stride = static_cast<std::uint32_t>(segments + 1);
    for (int r = 0; r < rings; ++r) {
        for (int s = 0; s < segments; ++s) {
            const auto a = static_cast<std::uint32_t>(r) * stride + static_cast<std::uint32_t>(s);
            const auto b = a + stride; // the ring below
            // The pole rows would give zero-area triangles: keep only the real one.
            if (r != 0) m.indices.insert(m.indices.end(), {a, a + 1, b});
            // In the last row `b` and `b + 1` both sit on the bottom pole, so this triangle is the
            // flat one there. The defaults leave 24 x 30 = 720 triangles.
            if (r != rings - 1) m.indices.insert(m.indices.end(), {a + 1, b + 1, b});
        }
    }
    return m;
}

MeshData make_plane(glm::vec2 size, int cells) {
    cells = std::max(cells, 1);
    MeshData m;
    const auto n = static_cast<std::uint32_t>(cells);
    for (std::uint32_t j = 0; j <= n; ++j) {
        for (std::uint32_t i = 0; i <= n; ++i) {
            // Runs from -0.5 to 0.5, which centres the plane on the origin.
            const float u = static_cast<float>(i) / static_cast<float>(n) - 0.5f;
            const float v = static_cast<float>(j) / static_cast<float>(n) - 0.5f;
            m.positions.push_back({u * size.x, 0.0f, v * size.y});
            m.normals.push_back({0.0f, 1.0f, 0.0f});
        }
    }
    for (std::uint32_t j = 0; j < n; ++j) {
        for (std::uint32_t i = 0; i < n; ++i) {
            // Rows are n + 1 vertices long. With 2 cells, the square at i = 0, j = 1 has a = 3 and
            // b = 6.
            const auto a = j * (n + 1) + i;
            const auto b = a + n + 1; // the next row, further along +z
            m.indices.insert(m.indices.end(), {a, b, a + 1, a + 1, b, b + 1});
        }
    }
    return m;
}

MeshData make_primitive(PrimitiveKind kind) {
    switch (kind) {
    case PrimitiveKind::box:
        return make_box();
    case PrimitiveKind::cylinder:
        return make_cylinder();
    case PrimitiveKind::sphere:
        return make_sphere();
    case PrimitiveKind::plane:
        return make_plane();
    }
    // Reached only by a value outside the four kinds, for instance one cast from a number; it gets
    // a box.
    return make_box();
}

} // namespace tarmac

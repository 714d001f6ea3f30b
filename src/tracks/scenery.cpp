/*
 * Merges a whole list of props into one mesh when the component awakes. The parallel lists are
 * checked against each other, one unit shape is built, and a scaled, turned and moved copy of it
 * is appended for each prop. The renderer receives the mesh only after the last prop has passed
 * its checks, so a bad entry throws before anything is handed over.
 */
#include "tracks/scenery.hpp"

#include "platform/core/errors.hpp"
#include "platform/render/mesh_renderer.hpp"

#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>

namespace tarmac {
namespace {

// A cone one across and one high, its base centred on the origin.
MeshData make_cone(int segments = 10) {
    // Each side is a triangle with three vertices of its own, so the sides are shaded flat. No
    // base is built: ten segments give 30 vertices and 30 indices, and the cone is open
    // underneath.
    MeshData m;
    const float slope = 0.5f; // radius over height
    for (int i = 0; i < segments; ++i) {
        const float a0 = glm::two_pi<float>() * static_cast<float>(i) / static_cast<float>(segments);
        const float a1 =
            glm::two_pi<float>() * static_cast<float>(i + 1) / static_cast<float>(segments);
        const float mid = 0.5f * (a0 + a1);
        const glm::vec3 p0(0.5f * std::sin(a0), 0.0f, 0.5f * std::cos(a0));
        const glm::vec3 p1(0.5f * std::sin(a1), 0.0f, 0.5f * std::cos(a1));
        // The side rises 1 while going in 0.5, so its normal goes up 0.5 for each 1 outwards,
        // taken at the middle of the segment.
        const glm::vec3 n = glm::normalize(glm::vec3(std::sin(mid), slope, std::cos(mid)));
        const auto base = static_cast<std::uint32_t>(m.positions.size());
        for (const glm::vec3 p : {p0, glm::vec3(0.0f, 1.0f, 0.0f), p1}) {
            m.positions.push_back(p);
            m.normals.push_back(n);
        }
        m.indices.insert(m.indices.end(), {base, base + 1, base + 2});
    }
    return m;
}

// The shape one across, one high and one along, its base centred on the origin.
MeshData unit_shape(const std::string& shape) {
    MeshData m;
    float lift = 0.5f; // the built-in shapes are centred on the origin
    if (shape == "box") {
        m = make_box();
    } else if (shape == "cylinder") {
        m = make_cylinder(0.5f, 1.0f, 12);
    } else if (shape == "sphere") {
        m = make_sphere(0.5f, 6, 10);
    } else if (shape == "cone") {
        m = make_cone();
        lift = 0.0f;
    } else {
        throw ConfigError("unknown scenery shape \"" + shape + "\" (box, cylinder, cone or sphere)");
    }
    // With the base at y = 0, scaling a prop's height leaves its foot where its position puts it.
    for (glm::vec3& p : m.positions)
        p.y += lift;
    return m;
}

// Throws unless every axis is finite and within the limit either way. With `positive`, zero is
// refused too, which sizes need because the normals are divided by them.
void check(glm::vec3 v, float limit, bool positive, const char* what, std::size_t i) {
    for (int axis = 0; axis < 3; ++axis)
        if (!std::isfinite(v[axis]) || std::abs(v[axis]) > limit || (positive && !(v[axis] > 0.0f)))
            throw ConfigError(std::string("scenery ") + what + " " + std::to_string(i) +
                              " is outside what a prop can be");
}

} // namespace

void Scenery::describe(Schema<Scenery>& s) {
    s.field("shape", &Scenery::shape)          // "box" (default), "cylinder", "cone", "sphere"
        .field("positions", &Scenery::positions) // m, bases
        .field("sizes", &Scenery::sizes)         // m, one a prop
        .field("turns", &Scenery::turns)         // degrees, none or one a prop
        .field("colors", &Scenery::colors);      // RGBA 0..1, none or one a prop
}

void Scenery::awake() {
    // Sizes must match the positions one for one; turns and colours may instead be left out
    // altogether, but not given for only some props.
    const std::size_t n = positions.size();
    if (sizes.size() != n || (!turns.empty() && turns.size() != n) ||
        (!colors.empty() && colors.size() != n))
        throw ConfigError("scenery has " + std::to_string(n) + " positions but " +
                          std::to_string(sizes.size()) + " sizes, " + std::to_string(turns.size()) +
                          " turns and " + std::to_string(colors.size()) + " colours");
    auto* renderer = game_object().get_component<MeshRenderer>();
    if (!renderer) throw ConfigError("scenery needs a MeshRenderer on its object");
    if (n == 0) return;
    const MeshData unit = unit_shape(shape);
    MeshData out;
    out.positions.reserve(n * unit.positions.size());
    out.normals.reserve(n * unit.normals.size());
    out.indices.reserve(n * unit.indices.size());
    // Colours are either absent from the mesh or present for every vertex.
    if (!colors.empty()) out.colours.reserve(n * unit.positions.size());
    for (std::size_t i = 0; i < n; ++i) {
        check(positions[i], max_coordinate, false, "position", i);
        check(sizes[i], max_size, true, "size", i);
        const float turn = turns.empty() ? 0.0f : turns[i];
        if (!std::isfinite(turn)) throw ConfigError("scenery turn " + std::to_string(i) + " is not a number");
        glm::vec4 colour(1.0f);
        if (!colors.empty()) {
            // Out-of-range channels are pulled in, 1.5 becoming 1; the comparison below catches
            // NaN, which is not equal to itself.
            colour = glm::clamp(colors[i], glm::vec4(0.0f), glm::vec4(1.0f));
            if (!(colour == colour)) throw ConfigError("scenery colour " + std::to_string(i) + " is not a number");
        }
        const glm::quat spin = glm::angleAxis(glm::radians(turn), glm::vec3(0, 1, 0));
        // The unit shape's indices count from 0, so each copy adds the number of vertices before
        // it: the second cone's start at 30.
        const auto base = static_cast<std::uint32_t>(out.positions.size());
        for (std::size_t v = 0; v < unit.positions.size(); ++v) {
            // Scaled first, then turned, so a size is along the prop's own axes: a box of size (2,
            // 3, 4) turned 90 degrees is 4 m along x.
            out.positions.push_back(positions[i] + spin * (unit.positions[v] * sizes[i]));
            // Dividing by the size keeps normals square to a stretched surface. A cone 2 across
            // and 1 high turns (1, 0.5) outwards and up into (0.5, 0.5), the 45 degrees its side
            // needs.
            out.normals.push_back(glm::normalize(spin * (unit.normals[v] / sizes[i])));
            if (!colors.empty()) out.colours.push_back(colour);
        }
        for (const std::uint32_t k : unit.indices)
            out.indices.push_back(base + k);
    }
    renderer->set_mesh(std::move(out));
}

} // namespace tarmac

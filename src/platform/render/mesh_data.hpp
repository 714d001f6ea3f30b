#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace tarmac {

// Triangle geometry on the CPU, ready for one upload. Winding: seen from the side the
// normal points to, a triangle's corners a, b, c satisfy cross(b - a, c - a) · n > 0, which
// in our left-handed world appears clockwise on screen; the renderer culls the other side.
struct MeshData {
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;     // one per position, unit length
    std::vector<glm::vec4> colours;     // empty, or one per position (multiplied by the tint)
    std::vector<glm::vec2> uvs;         // empty, or one per position: texture coordinates
    std::vector<std::uint32_t> indices; // three per triangle

    std::size_t vertex_count() const { return positions.size(); }
    std::size_t triangle_count() const { return indices.size() / 3; }
};

// Throws ConfigError naming what is wrong: attribute counts that differ, an index count
// that is not a multiple of three, an index past the last vertex, or no triangles at all.
void validate(const MeshData& mesh);

// The built-in shapes, centred on the origin, in the sizes scenes are written against.
enum class PrimitiveKind : std::uint8_t { box, cylinder, sphere, plane };

MeshData make_box(glm::vec3 size = {1.0f, 1.0f, 1.0f});
// Axis along +y; height 2 and diameter 1 by default; flat caps.
MeshData make_cylinder(float radius = 0.5f, float height = 2.0f, int segments = 24);
// A latitude/longitude sphere; `rings` bands from pole to pole.
MeshData make_sphere(float radius = 0.5f, int rings = 16, int segments = 24);
// Lies in the x/z plane facing +y; 10 x 10 by default, split into `cells` x `cells` squares.
MeshData make_plane(glm::vec2 size = {10.0f, 10.0f}, int cells = 1);
MeshData make_primitive(PrimitiveKind kind);

} // namespace tarmac

/*
 * Builds the primitive meshes and checks their geometry without a renderer, then checks how
 * validate rejects damaged ones. A parameterised test takes each listed shape through the same
 * steps: make the mesh, validate it, and compare counts, bounds, normals and winding with the
 * figures in its ShapeCase. Validation has to come first because the later loops index positions,
 * normals and indices directly. A new shape needs just another entry with its expected figures.
 */
#include "platform/render/mesh_data.hpp"

#include <cmath>
#include <functional>
#include <string>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "platform/core/errors.hpp"

namespace tarmac {
namespace {

struct ShapeCase {
    std::string name;
    // Called inside the test body, so a shape that throws while being made fails its own case and
    // not the set-up of the suite.
    std::function<MeshData()> make;
    std::size_t vertices;
    std::size_t triangles;
    bool closed;            // encloses the origin, so every face looks away from it
    glm::vec3 half_extents; // of the bounding box
};

class Shapes : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(Shapes, CountsBoundsNormalsAndWinding) {
    const ShapeCase& c = GetParam();
    const MeshData m = c.make();
    ASSERT_NO_THROW(validate(m));
    EXPECT_EQ(m.vertex_count(), c.vertices);
    EXPECT_EQ(m.triangle_count(), c.triangles);

    // The bounds start reversed and far outside the expected shapes, so the first vertex replaces
    // both.
    glm::vec3 lo(1e9f), hi(-1e9f);
    for (std::size_t i = 0; i < m.vertex_count(); ++i) {
        EXPECT_NEAR(glm::length(m.normals[i]), 1.0f, 1e-5f) << "vertex " << i;
        lo = glm::min(lo, m.positions[i]);
        hi = glm::max(hi, m.positions[i]);
    }
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(lo[k], -c.half_extents[k], 1e-5f) << "axis " << k;
        EXPECT_NEAR(hi[k], c.half_extents[k], 1e-5f) << "axis " << k;
    }

    for (std::size_t t = 0; t < m.triangle_count(); ++t) {
        const auto ia = m.indices[3 * t], ib = m.indices[3 * t + 1], ic = m.indices[3 * t + 2];
        const glm::vec3 a = m.positions[ia], b = m.positions[ib], cc = m.positions[ic];
        // The length of this product is twice the triangle's area, so a collapsed triangle, for
        // instance at a sphere's pole, gives almost zero.
        const glm::vec3 face = glm::cross(b - a, cc - a);
        ASSERT_GT(glm::length(face), 1e-7f) << "triangle " << t << " has no area";
        // Corners in our winding order: the face normal agrees with the vertex normals...
        const glm::vec3 smooth = m.normals[ia] + m.normals[ib] + m.normals[ic];
        EXPECT_GT(glm::dot(face, smooth), 0.0f) << "triangle " << t << " is wound backwards";
        // ...and, on a closed shape, points out of it.
        if (c.closed) {
            // a + b + cc is three times the triangle's centre. Seen from an origin inside the
            // shape it points outwards, so an outward face gives a positive product.
            EXPECT_GT(glm::dot(face, a + b + cc), 0.0f) << "triangle " << t << " faces inwards";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Primitives, Shapes,
    ::testing::Values(
        ShapeCase{"box", [] { return make_box(); }, 24, 12, true, {0.5f, 0.5f, 0.5f}},
        ShapeCase{"flat_box",
                  [] {
                      return make_box({4, 0.2f, 2});
                  },
                  24,
                  12,
                  true,
                  {2, 0.1f, 1}},
        // Side: two vertices per column and a doubled seam; caps: a centre and a ring each.
        ShapeCase{"cylinder",
                  [] { return make_cylinder(); },
                  2 * 25 + 2 * 25,
                  4 * 24,
                  true,
                  {0.5f, 1, 0.5f}},
        ShapeCase{"wheel",
                  [] { return make_cylinder(0.35f, 0.25f, 12); },
                  2 * 13 + 2 * 13,
                  4 * 12,
                  true,
                  {0.35f, 0.125f, 0.35f}},
        // The pole bands keep one triangle per segment.
        ShapeCase{
            "sphere", [] { return make_sphere(); }, 17 * 25, 2 * 24 * 15, true, {0.5f, 0.5f, 0.5f}},
        ShapeCase{"plane", [] { return make_plane(); }, 4, 2, false, {5, 0, 5}},
        ShapeCase{"ground",
                  [] {
                      // Four segments a side give 5 * 5 = 25 shared vertices and 4 * 4 * 2 = 32
                      // triangles; the size 40 by 20 halves to 20 and 10.
                      return make_plane({40, 20}, 4);
                  },
                  25,
                  32,
                  false,
                  {20, 0, 10}}),
    [](const ::testing::TestParamInfo<ShapeCase>& shape) { return shape.param.name; });

TEST(MeshData, PlaneFacesUp) {
    for (const glm::vec3 n : make_plane().normals)
        EXPECT_EQ(n, glm::vec3(0, 1, 0));
}

TEST(MeshData, ValidateNamesTheFault) {
    const MeshData good = make_box();
    struct Case {
        const char* fault;
        std::function<void(MeshData&)> spoil;
        // A fragment of the expected error text, so the rest of the wording may change.
        const char* message;
    };
    // The box has 24 vertices, so 23 is its last valid index and 24 the first to be refused.
    const Case cases[] = {
        {"missing normal", [](MeshData& m) { m.normals.pop_back(); }, "normals"},
        {"short colours", [](MeshData& m) { m.colours.assign(3, glm::vec4(1)); }, "colours"},
        {"partial triangle", [](MeshData& m) { m.indices.pop_back(); }, "whole triangles"},
        {"no triangles", [](MeshData& m) { m.indices.clear(); }, "whole triangles"},
        {"index past the end", [](MeshData& m) { m.indices[4] = 24; }, "index 24"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        // Each case spoils a fresh copy, so faults do not add up from one case to the next.
        MeshData m = good;
        c.spoil(m);
        try {
            validate(m);
            ADD_FAILURE() << "accepted";
        } catch (const ConfigError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
    // Colours must match the vertex count: the 3 assigned above are refused, 24 for the box's 24
    // vertices pass.
    MeshData coloured = good;
    coloured.colours.assign(good.vertex_count(), glm::vec4(1, 0, 0, 1));
    EXPECT_NO_THROW(validate(coloured));
}

} // namespace
} // namespace tarmac

#include "tracks/track_mesh.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace tarmac {
namespace {

constexpr float pi = std::numbers::pi_v<float>;
constexpr float width = 12.0f;

// A stadium turning right: straights of 150 m along z and half circles of 40 m, a point every
// 3 m or so.
Waypoints stadium() {
    std::vector<glm::vec3> p;
    const float straight = 150.0f, radius = 40.0f;
    for (int i = 0; i < 50; ++i)
        p.push_back({0, 0, straight * static_cast<float>(i) / 50.0f});
    for (int i = 0; i < 42; ++i) {
        const float a = pi - pi * static_cast<float>(i) / 42.0f;
        p.push_back({radius + radius * std::cos(a), 0, straight + radius * std::sin(a)});
    }
    for (int i = 0; i < 50; ++i)
        p.push_back({2 * radius, 0, straight - straight * static_cast<float>(i) / 50.0f});
    for (int i = 0; i < 42; ++i) {
        const float a = -pi * static_cast<float>(i) / 42.0f;
        p.push_back({radius + radius * std::cos(a), 0, radius * std::sin(a)});
    }
    return Waypoints(p, std::vector<float>(p.size(), width));
}

// The distance of every point of a mesh from the centre line, to the side it lies on.
std::vector<float> offsets(const Waypoints& wp, const std::vector<glm::vec3>& points) {
    std::vector<float> out;
    for (const glm::vec3 v : points)
        out.push_back(wp.locate(v).offset);
    return out;
}

// Each triangle faces the way its vertices' normal points (the renderer culls the back).
void expect_facing_out(const MeshData& m) {
    ASSERT_NO_THROW(validate(m));
    for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        const glm::vec3 a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]],
                        c = m.positions[m.indices[t + 2]];
        ASSERT_GT(glm::dot(glm::cross(b - a, c - a), m.normals[m.indices[t]]), 0.0f)
            << "triangle " << t / 3;
    }
}

TEST(TrackMeshes, EveryDrawnPieceIsWholeAndFacesOut) {
    const Waypoints wp = stadium();
    const TrackMeshes m = build_track_meshes(wp);
    for (const MeshData* piece : {&m.road, &m.markings, &m.verge, &m.barriers, &m.ground}) {
        SCOPED_TRACE(piece - &m.road);
        expect_facing_out(*piece);
    }
    EXPECT_EQ(m.markings.colours.size(), m.markings.positions.size());
}

TEST(TrackMeshes, TheCarsDriveFromBarrierToBarrierAndTheBarriersStandThickAndHigh) {
    const Waypoints wp = stadium();
    const TrackLayout layout;
    const TrackMeshes m = build_track_meshes(wp, layout);
    const float edge = width / 2 + layout.verge;
    // The surface is flat and reaches the barriers on both sides.
    for (const glm::vec3 v : m.surface.vertices)
        EXPECT_FLOAT_EQ(v.y, 0.0f);
    const std::vector<float> across = offsets(wp, m.surface.vertices);
    EXPECT_NEAR(*std::min_element(across.begin(), across.end()), -edge, 0.05f);
    EXPECT_NEAR(*std::max_element(across.begin(), across.end()), edge, 0.05f);
    // The barriers: from the surface's edge out to their thickness, up to their height.
    float low = 1e9f, high = -1e9f, top = 0.0f;
    for (const float o : offsets(wp, m.barrier_walls.vertices)) {
        low = std::min(low, std::abs(o));
        high = std::max(high, std::abs(o));
    }
    for (const glm::vec3 v : m.barrier_walls.vertices)
        top = std::max(top, v.y);
    EXPECT_NEAR(low, edge, 0.05f);
    EXPECT_NEAR(high, edge + layout.barrier_thickness, 0.05f);
    EXPECT_GE(layout.barrier_thickness, 0.5f);
    EXPECT_FLOAT_EQ(top, layout.barrier_height);
    EXPECT_GE(layout.barrier_height, 1.2f);
    // Straights are one long run in the collision meshes; bends keep every point.
    EXPECT_LT(m.surface.vertices.size(), 3 * wp.size() * 2 / 3);
    EXPECT_GE(m.surface.vertices.size(), 3 * 84u);
    EXPECT_TRUE(m.surface.smooth_edges);
    EXPECT_TRUE(m.barrier_walls.smooth_edges);
}

TEST(TrackMeshes, KerbsInTheBendsLinesOnTheStraightsAllFlatOnTheRoad) {
    const Waypoints wp = stadium();
    const TrackMeshes m = build_track_meshes(wp);
    int red_in_bends = 0, red_on_straights = 0;
    for (std::size_t i = 0; i < m.markings.positions.size(); ++i) {
        const glm::vec3 p = m.markings.positions[i];
        EXPECT_LT(p.y, 0.02f); // paint, not a step under the wheels
        const bool red = m.markings.colours[i].g < 0.3f;
        const bool bend = p.z > 150.0f + 5.0f || p.z < -5.0f;
        const bool straight = p.z > 40.0f && p.z < 110.0f;
        if (red && bend) ++red_in_bends;
        if (red && straight) ++red_on_straights;
        EXPECT_LE(std::abs(wp.locate(p).offset), width / 2 + 0.01f);
    }
    EXPECT_GT(red_in_bends, 0);
    EXPECT_EQ(red_on_straights, 0);
}

TEST(TrackMeshes, TheGroundLiesUnderEverythingOutOfTheWheelsReach) {
    const Waypoints wp = stadium();
    const TrackLayout layout;
    const TrackMeshes m = build_track_meshes(wp, layout);
    glm::vec3 lo(1e9f), hi(-1e9f);
    for (const glm::vec3 v : m.ground_floor.vertices) {
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
    EXPECT_FLOAT_EQ(lo.y, -layout.ground_drop);
    EXPECT_FLOAT_EQ(hi.y, -layout.ground_drop);
    EXPECT_LE(lo.x, 0.0f - layout.ground_margin);
    EXPECT_GE(hi.z, 190.0f + layout.ground_margin);
    EXPECT_FALSE(m.ground_floor.smooth_edges);
    // Cells of moderate size: no triangle longer than a cell's diagonal.
    for (std::size_t t = 0; t < m.ground_floor.indices.size(); t += 3) {
        const glm::vec3 a = m.ground_floor.vertices[m.ground_floor.indices[t]];
        const glm::vec3 b = m.ground_floor.vertices[m.ground_floor.indices[t + 1]];
        ASSERT_LE(glm::distance(a, b), layout.ground_cell * 1.5f);
    }
}

} // namespace
} // namespace tarmac

#include "tracks/waypoints.hpp"

#include "platform/core/errors.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace tarmac {
namespace {

constexpr float pi = std::numbers::pi_v<float>;

// A stadium run clockwise seen from above (turning right): two straights of `straight` metres
// along z joined by half circles of `radius`, a point every `step` metres; the first point at
// the origin heading +z.
std::vector<glm::vec3> stadium(float straight, float radius, float step = 2.0f) {
    std::vector<glm::vec3> out;
    auto line = [&](glm::vec3 from, glm::vec3 dir) {
        const int n = static_cast<int>(std::round(straight / step));
        for (int i = 0; i < n; ++i)
            out.push_back(from + dir * (straight * static_cast<float>(i) / static_cast<float>(n)));
    };
    auto arc = [&](glm::vec3 centre, float from_angle) {
        const int n = static_cast<int>(std::round(pi * radius / step));
        for (int i = 0; i < n; ++i) {
            const float a = from_angle - pi * static_cast<float>(i) / static_cast<float>(n);
            out.push_back(centre + radius * glm::vec3(std::cos(a), 0.0f, std::sin(a)));
        }
    };
    line({0, 0, 0}, {0, 0, 1});
    arc({radius, 0, straight}, pi);
    line({2 * radius, 0, straight}, {0, 0, -1});
    arc({radius, 0, 0}, 0.0f);
    return out;
}

Waypoints make_stadium(float straight = 200.0f, float radius = 50.0f, SpeedPlan plan = {}) {
    const std::vector<glm::vec3> points = stadium(straight, radius);
    return Waypoints(points, std::vector<float>(points.size(), 12.0f), plan);
}

TEST(Waypoints, MeasureTheLapAndReadTheBendsAndTheirSpeeds) {
    const SpeedPlan plan{7.0f, 40.0f, 6.0f};
    const Waypoints wp = make_stadium(200.0f, 50.0f, plan);
    EXPECT_NEAR(wp.lap_length(), 400.0f + 2 * pi * 50.0f, 1.0f);
    // Mid-straight: level, along +z, right is +x, full speed.
    const Waypoints::Frame straight = wp.at(100.0f);
    EXPECT_NEAR(straight.tangent.z, 1.0f, 1e-3f);
    EXPECT_NEAR(straight.right.x, 1.0f, 1e-3f);
    EXPECT_NEAR(straight.curvature, 0.0f, 1e-4f);
    EXPECT_FLOAT_EQ(straight.speed, plan.top_speed);
    // Mid-bend: curvature 1/R to the right; the corner speed the grip allows there.
    const Waypoints::Frame bend = wp.at(200.0f + 0.5f * pi * 50.0f);
    EXPECT_NEAR(bend.curvature, 1.0f / 50.0f, 0.002f);
    EXPECT_NEAR(bend.speed, std::sqrt(plan.corner_grip * 50.0f), 0.5f);
}

TEST(Waypoints, BrakeForTheNextBendWithinThePlannedBraking) {
    const SpeedPlan plan{7.0f, 40.0f, 6.0f};
    const Waypoints wp = make_stadium(300.0f, 30.0f, plan);
    const float corner = std::sqrt(plan.corner_grip * 30.0f);
    // The corner speed is reached a few metres into the bend (curvature is read over chords of
    // some metres each way). Before it no point asks for more than braking from there allows,
    // and the plan is at full speed where braking needs no more room than is left.
    float corner_at = 300.0f;
    while (wp.at(corner_at).speed > corner + 0.1f)
        corner_at += 0.5f;
    EXPECT_LT(corner_at, 300.0f + 10.0f);
    for (float d = 0.0f; d < corner_at; d += 5.0f) {
        SCOPED_TRACE(d);
        const float room = corner_at - d;
        EXPECT_LE(wp.at(d).speed, std::sqrt(corner * corner + 2 * plan.braking * room) + 0.5f);
    }
    const float full = (plan.top_speed * plan.top_speed - corner * corner) / (2 * plan.braking);
    EXPECT_FLOAT_EQ(wp.at(corner_at - full - 5.0f).speed, plan.top_speed);
    EXPECT_LT(wp.at(corner_at - 5.0f).speed, corner + 5.0f);
}

TEST(Waypoints, LocateFindsTheNearestPlaceAndItsSideFromAnyHint) {
    const Waypoints wp = make_stadium();
    // 3 m right of the first straight at 120 m, from a hint nearby and from no hint.
    const glm::vec3 car(3.0f, 0.5f, 120.0f);
    for (const std::size_t hint : {std::size_t{58}, Waypoints::no_hint, std::size_t{150}}) {
        SCOPED_TRACE(hint);
        const Waypoints::Place p = wp.locate(car, hint);
        EXPECT_NEAR(p.distance, 120.0f, 0.01f);
        EXPECT_NEAR(p.offset, 3.0f, 0.01f);
        EXPECT_LE(wp[p.index].distance, 120.0f);
    }
    // Left of the far straight, running back along -z: left is +x there.
    const Waypoints::Place back = wp.locate({104.0f, 0.0f, 50.0f});
    EXPECT_NEAR(back.offset, -4.0f, 0.01f);
    EXPECT_NEAR(back.distance, 200.0f + pi * 50.0f + 150.0f, 0.5f);
}

TEST(Waypoints, DistancesWrapRoundTheLap) {
    const Waypoints wp = make_stadium();
    const float lap = wp.lap_length();
    EXPECT_NEAR(wp.wrap(-10.0f), lap - 10.0f, 1e-3f);
    EXPECT_NEAR(wp.wrap(lap + 5.0f), 5.0f, 1e-3f);
    EXPECT_NEAR(wp.ahead(lap - 5.0f, 5.0f), 10.0f, 1e-3f);  // over the line, the short way
    EXPECT_NEAR(wp.ahead(5.0f, lap - 5.0f), -10.0f, 1e-3f);
    // 8 m before the line is on the last bend, coming back to the start.
    const Waypoints::Frame before = wp.at(-8.0f);
    EXPECT_LT(glm::distance(before.position, wp.at(lap - 8.0f).position), 1e-3f);
    EXPECT_NEAR(glm::distance(before.position, glm::vec3(50.0f - 50.0f * std::cos(0.16f), 0.0f,
                                                         -50.0f * std::sin(0.16f))),
                0.0f, 0.1f);
}

TEST(Waypoints, RefuseACentreLineTheyCannotUse) {
    const std::vector<glm::vec3> three{{0, 0, 0}, {0, 0, 10}, {10, 0, 5}};
    struct Case {
        std::string what;
        std::vector<glm::vec3> points;
        std::vector<float> widths;
    };
    const std::vector<Case> cases = {
        {"two points", {{0, 0, 0}, {0, 0, 10}}, {12, 12}},
        {"widths missing", three, {12, 12}},
        {"a width of 0", three, {12, 0, 12}},
        {"a negative width", three, {12, -3, 12}},
        {"two points in one place", {{0, 0, 0}, {0, 0, 0}, {10, 0, 5}}, {12, 12, 12}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_THROW(Waypoints(c.points, c.widths), ConfigError);
    }
}

} // namespace
} // namespace tarmac

#include "tracks/pilot.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace tarmac {
namespace {

// A straight of 600 m along +z from the origin, a point every 3 m, 14 m wide, closed by a long
// way back (far enough away that it plays no part).
Waypoints straight_track() {
    std::vector<glm::vec3> points;
    for (int i = 0; i <= 200; ++i)
        points.push_back({0.0f, 0.0f, 3.0f * static_cast<float>(i)});
    for (int i = 0; i <= 200; ++i)
        points.push_back({400.0f, 0.0f, 600.0f - 3.0f * static_cast<float>(i)});
    return Waypoints(points, std::vector<float>(points.size(), 14.0f));
}

// A car at `z` on the straight, `x` right of the centre line, heading +z (turned by `yaw`
// degrees to the right), at `speed` m/s.
RacingCar car_at(const Waypoints& wp, float x, float z, float speed, float yaw = 0.0f,
                 GameObject* id = nullptr) {
    RacingCar c;
    c.object = id;
    c.position = {x, 0.5f, z};
    const float a = glm::radians(yaw);
    c.forward = {std::sin(a), 0.0f, std::cos(a)};
    c.speed = speed;
    c.place = wp.locate(c.position);
    return c;
}

// Distinct identities for the cars of a field (the pilot tells cars apart by their object).
GameObject* id(int n) {
    return reinterpret_cast<GameObject*>(static_cast<std::uintptr_t>(0x1000 * n));
}

TEST(Pilot, SteersBackTowardsItsLane) {
    const Waypoints wp = straight_track();
    const PilotCar car;
    struct Case {
        float x, yaw;
        bool right;
    };
    // Left of its lane (the centre line), right of it, and on it but pointing away from it.
    for (const Case c : {Case{-4.0f, 0.0f, true}, Case{4.0f, 0.0f, false},
                         Case{0.0f, -20.0f, true}, Case{0.0f, 20.0f, false}}) {
        SCOPED_TRACE(c.x + c.yaw);
        Pilot pilot(1.0f, 0.0f);
        const RacingCar me = car_at(wp, c.x, 100.0f, 20.0f, c.yaw, id(1));
        const PilotOrder order = pilot.update(wp, me, {&me, 1}, car, 0.02f);
        EXPECT_EQ(order.steer > 0.05f, c.right);
        EXPECT_EQ(order.steer < -0.05f, !c.right);
        EXPECT_LE(std::abs(order.steer), 1.0f);
    }
}

TEST(Pilot, DrivesThePlanAtItsPaceWithNoCatchUp) {
    const Waypoints wp = straight_track();
    const PilotCar car;
    Pilot full(1.0f, 0.0f), slow(0.8f, 0.0f);
    const RacingCar me = car_at(wp, 0.0f, 100.0f, 20.0f, 0.0f, id(1));
    const float plan = wp.at(100.0f).speed;
    EXPECT_NEAR(full.update(wp, me, {&me, 1}, car, 0.02f).target_speed, plan, 0.01f);
    EXPECT_NEAR(slow.update(wp, me, {&me, 1}, car, 0.02f).target_speed, 0.8f * plan, 0.01f);
    // A rival far ahead or far behind changes nothing: it does not speed up to catch up.
    for (const float other : {200.0f, 10.0f}) {
        Pilot pilot(0.8f, 0.0f);
        const std::vector<RacingCar> field{me, car_at(wp, 0.0f, other, 30.0f, 0.0f, id(2))};
        EXPECT_NEAR(pilot.update(wp, field[0], field, car, 0.02f).target_speed, 0.8f * plan,
                    0.01f);
    }
}

TEST(Pilot, AskesNoMoreThanItsCarCanGo) {
    const Waypoints wp = straight_track();
    PilotCar van;
    van.top_speed = 30.0f;
    Pilot pilot(1.0f, 0.0f);
    const RacingCar me = car_at(wp, 0.0f, 100.0f, 20.0f, 0.0f, id(1));
    EXPECT_LT(pilot.update(wp, me, {&me, 1}, van, 0.02f).target_speed, 30.0f);
}

// Runs the pilot for `seconds` with the field standing still relative to it (every car keeps
// its place): where its lane ends up, and the last order.
struct Drive {
    float lane;
    PilotOrder order;
};
Drive keep_going(Pilot& pilot, const Waypoints& wp, const std::vector<RacingCar>& field,
                 float seconds) {
    PilotOrder order;
    for (int i = 0; i < static_cast<int>(seconds / 0.02f); ++i)
        order = pilot.update(wp, field[0], field, PilotCar{}, 0.02f);
    return {pilot.lane(), order};
}

TEST(Pilot, MovesOverToPassASlowerCarAheadWhenTheOtherSideIsClear) {
    const Waypoints wp = straight_track();
    Pilot pilot(1.0f, 0.0f);
    const std::vector<RacingCar> field{car_at(wp, 0.0f, 100.0f, 30.0f, 0.0f, id(1)),
                                       car_at(wp, 0.5f, 120.0f, 15.0f, 0.0f, id(2))};
    const Drive d = keep_going(pilot, wp, field, 3.0f);
    EXPECT_GE(std::abs(d.lane - 0.5f), Pilot::car_width + 0.9f);
    // Beside it now: no longer held to its speed.
    EXPECT_GT(d.order.target_speed, 20.0f);
}

TEST(Pilot, NeverMovesIntoACarAlongside) {
    const Waypoints wp = straight_track();
    Pilot pilot(1.0f, 0.0f);
    // A slow car ahead in its lane, the right side blocked by a car alongside, the left by the
    // road's edge (the car keeps to the left already).
    const std::vector<RacingCar> field{car_at(wp, -4.5f, 100.0f, 30.0f, 0.0f, id(1)),
                                       car_at(wp, -4.5f, 115.0f, 10.0f, 0.0f, id(2)),
                                       car_at(wp, -1.5f, 101.0f, 30.0f, 0.0f, id(3))};
    Pilot boxed_in(1.0f, -4.5f);
    const Drive d = keep_going(boxed_in, wp, field, 2.0f);
    EXPECT_NEAR(d.lane, -4.5f, 0.3f);
    // It follows the car ahead instead: slower than it and closing.
    EXPECT_LE(d.order.target_speed, 10.0f + 0.4f * (15.0f - 10.0f) + 0.01f);
    (void)pilot;
}

TEST(Pilot, GoesBackToItsOwnLaneOnceClear) {
    const Waypoints wp = straight_track();
    Pilot pilot(1.0f, 2.0f);
    pilot.reset_lane(-3.0f);
    const RacingCar me = car_at(wp, -3.0f, 100.0f, 30.0f, 0.0f, id(1));
    const Drive d = keep_going(pilot, wp, {me}, 3.0f);
    EXPECT_NEAR(d.lane, 2.0f, 0.01f);
}

TEST(StuckWatch, ReversesWithTheOppositeLockAfterASecondGettingNowhere) {
    StuckWatch watch;
    std::vector<bool> reversing;
    float lock = 0.0f;
    for (int i = 0; i < 200; ++i) {
        float steer = 0.6f; // it wants to go right, and the car does not move
        reversing.push_back(watch.update(0.1f, 20.0f, steer, 0.02f));
        if (reversing.back()) lock = steer;
    }
    const auto first = std::find(reversing.begin(), reversing.end(), true) - reversing.begin();
    const auto length =
        std::find(reversing.begin() + first, reversing.end(), false) - (reversing.begin() + first);
    EXPECT_NEAR(static_cast<double>(first), 49.0, 1.0); // after a second
    EXPECT_NEAR(static_cast<double>(length), 75.0, 1.0); // for 1.5 s
    EXPECT_FLOAT_EQ(lock, -1.0f);
    // A car that moves, or does not want to, is never stuck.
    StuckWatch moving, parked;
    float steer = 0.0f;
    for (int i = 0; i < 200; ++i) {
        EXPECT_FALSE(moving.update(5.0f, 20.0f, steer, 0.02f));
        EXPECT_FALSE(parked.update(0.0f, 0.0f, steer, 0.02f));
    }
}

} // namespace
} // namespace tarmac

/*
 * Checks the gearbox and the drive model on their own, without a physics world: each test feeds in
 * speeds or pedals by hand and reads back a gear or the wheel commands. Both objects carry state
 * from one update to the next, so the number and order of updates is part of each test. Gears
 * count from 0, and wheels 0 and 1 are the front pair.
 */
#include "platform/physics/vehicle.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace tarmac {
namespace {

// Seconds per update, so 50 updates make one second.
constexpr float dt = 0.02f;

TEST(GearboxTest, RisesThroughTheBandsAndNeverGoesBelowFirst) {
    Gearbox box(5);
    // Grows only when the gear changes, so the comparison below also catches a skipped gear or a
    // shift back.
    std::vector<int> seen;
    // Speed rising steadily from reversing to top speed over 20 s, then falling back to rest.
    for (int i = 0; i <= 1000; ++i) {
        // Speed is a fraction of top speed, from -0.2 to 1. It passes zero near i = 167, so the
        // reversing part must report gear 0 too.
        box.update(-0.2f + 1.2f * static_cast<float>(i) / 1000.0f, dt);
        if (seen.empty() || seen.back() != box.gear()) seen.push_back(box.gear());
    }
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3, 4}));
    for (int i = 1000; i >= 0; --i) {
        box.update(static_cast<float>(i) / 1000.0f, dt);
        EXPECT_GE(box.gear(), 0);
    }
    EXPECT_EQ(box.gear(), 0);
}

TEST(GearboxTest, HoldsAGearAroundItsBandEdge) {
    Gearbox box(5);
    // Two seconds at a steady speed, enough to have left first gear before the wavering starts.
    for (int i = 0; i < 100; ++i)
        box.update(0.3f, dt); // second gear: 0.2 .. 0.4
    ASSERT_EQ(box.gear(), 1);
    // Wavering around the 2nd/3rd edge by less than the hysteresis: one shift up, none back.
    int shifts = 0;
    int last = box.gear();
    for (int i = 0; i < 500; ++i) {
        // Ten updates on each side of the 0.4 edge, 25 rounds in all. 0.37 is below the edge, yet
        // must not bring second gear back.
        box.update(i % 20 < 10 ? 0.37f : 0.41f, dt);
        if (box.gear() != last) ++shifts;
        last = box.gear();
    }
    EXPECT_EQ(shifts, 1);
    EXPECT_EQ(box.gear(), 2);
}

TEST(GearboxTest, WaitsInAGearBeforeTheNextShiftButDropsToFirstWhenStopped) {
    Gearbox box(5);
    box.update(0.9f, dt);
    EXPECT_EQ(box.gear(), 0); // only a moment in first gear yet
    // Counts the update already made above.
    int t = 1;
    while (box.gear() < 4) {
        box.update(0.9f, dt);
        ++t;
    }
    // Four shifts, each after at least the minimum time in the gear before.
    EXPECT_GE(static_cast<float>(t) * dt, 4 * Gearbox::min_time - 0.5f * dt);
    // A single update at rest must go from fifth straight to first, with no wait in the gears
    // between.
    box.update(0.0f, dt);
    EXPECT_EQ(box.gear(), 0);
}

TEST(GearboxTest, HasAtLeastFiveGears) {
    EXPECT_EQ(Gearbox(2).gears(), 5);
    EXPECT_EQ(Gearbox(6).gears(), 6);
}

// One tick of the drive model from a given motion.
struct Tick {
    // Also becomes the test's name in gtest, so it must be unique and hold only letters, digits
    // and underscores.
    const char* name;
    DriveInput input;
    float forward_speed;
    // What the wheels must get.
    bool drives_forward, drives_backward, brakes_all, rear_locked, holds;
};

class DriveModelTest : public ::testing::TestWithParam<Tick> {};

TEST_P(DriveModelTest, TurnsPedalsIntoWheelForces) {
    const Tick& c = GetParam();
    // A fresh model for each case, so no steering or pedal state carries over.
    DriveModel model;
    DriveSense sense;
    sense.forward_speed = c.forward_speed;
    sense.speed = std::abs(c.forward_speed);
    const DriveCommand cmd = model.update(c.input, sense, dt);

    float drive = 0.0f;
    for (const WheelCommand& w : cmd.wheels)
        drive += w.engine_force;
    EXPECT_EQ(drive > 0.0f, c.drives_forward);
    EXPECT_EQ(drive < 0.0f, c.drives_backward);
    // The tuning gives the brake force of the whole car; each wheel gets a quarter.
    const float full_brake = model.tuning().brake_force / 4;
    for (int i = 0; i < 2; ++i) { // the front wheels: the rear ones may carry the handbrake
        EXPECT_EQ(cmd.wheels[i].brake >= 0.99f * full_brake, c.brakes_all);
        // A held car brakes its front wheels too, but with less than 99% of full force, or the
        // check above would fail.
        EXPECT_EQ(cmd.wheels[i].brake > 0.0f, c.brakes_all || c.holds);
    }
    // Missing engine force alone proves nothing, since a coasting car has none either; the rear
    // must also brake harder than the front.
    const bool locked = cmd.wheels[2].engine_force == 0.0f && cmd.wheels[3].engine_force == 0.0f &&
                        cmd.wheels[2].brake > cmd.wheels[0].brake;
    EXPECT_EQ(locked, c.rear_locked);
    EXPECT_EQ(cmd.hold, c.holds);
}

INSTANTIATE_TEST_SUITE_P(
    Pedals, DriveModelTest,
    ::testing::Values(
        // name, {steer, accel, footbrake, handbrake}, forward speed, fwd, back, brake, rear, hold
        Tick{"GasAtRest", {0, 1, 0, 0}, 0.0f, true, false, false, false, false},
        Tick{"NegativeGasDoesNothing", {0, -1, 0, 0}, 10.0f, false, false, false, false, false},
        Tick{"FootBrakeRollingForward", {0, 0, -1, 0}, 10.0f, false, false, true, false, false},
        Tick{"FootBrakeWhenAlmostStopped", {0, 0, -1, 0}, 0.3f, false, true, false, false, false},
        Tick{"FootBrakeRollingBack", {0, 0, -1, 0}, -5.0f, false, true, false, false, false},
        Tick{
            "PositiveFootBrakeDoesNothing", {0, 0, 1, 0}, 10.0f, false, false, false, false, false},
        Tick{"GasRollingBackBrakes", {0, 1, 0, 0}, -5.0f, false, false, true, false, false},
        Tick{"CoastingKeepsRolling", {0, 0, 0, 0}, 5.0f, false, false, false, false, false},
        Tick{"StandingIsHeld", {0, 0, 0, 0}, 0.2f, false, false, false, false, true},
        Tick{"GasIsNeverHeld", {0, 0.1f, 0, 0}, 0.0f, true, false, false, false, false},
        Tick{"HandbrakeLocksTheRear", {0, 1, 0, 1}, 15.0f, true, false, false, true, false}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(DriveModelSteeringTest, LockShrinksWithSpeedAndTurnsAtABoundedRate) {
    DriveModel model;
    const VehicleTuning& t = model.tuning();
    DriveInput right;
    right.steer = 1.0f;
    DriveSense still;
    still.speed = 0.0f;
    // From straight ahead, one update turns by steering_speed * dt of the full lock.
    const float first = model.update(right, still, dt).wheels[0].steering;
    EXPECT_NEAR(first, glm::radians(t.steering_angle) * t.steering_speed * dt, 1e-5f);
    float angle = 0.0f;
    for (int i = 0; i < 50; ++i)
        angle = model.update(right, still, dt).wheels[0].steering;
    EXPECT_NEAR(angle, glm::radians(t.steering_angle), 1e-5f);

    DriveSense fast;
    fast.speed = fast.forward_speed = model.top_speed();
    // One update must already bring the wheels from full lock to the smaller lock of top speed.
    const DriveCommand at_top = model.update(right, fast, dt);
    EXPECT_NEAR(at_top.wheels[0].steering, glm::radians(t.steering_angle) * t.high_speed_steering,
                1e-5f);
    EXPECT_EQ(at_top.wheels[2].steering, 0.0f); // rear wheels never steer

    DriveInput left;
    left.steer = -3.0f; // out of range: full left
    // Reads the other front wheel, and ends at one full lock, not three.
    for (int i = 0; i < 50; ++i)
        angle = model.update(left, still, dt).wheels[1].steering;
    EXPECT_NEAR(angle, -glm::radians(t.steering_angle), 1e-5f);
}

TEST(DriveModelLimitsTest, EnginePullFadesAtTopSpeedAndReverseAtHalfOfIt) {
    DriveModel model;
    const float top = model.top_speed();
    // Sums the engine force over the wheels for one update; all calls share one model.
    auto pull = [&](DriveInput in, float forward) {
        DriveSense s;
        s.forward_speed = forward;
        s.speed = std::abs(forward);
        float sum = 0.0f;
        for (const WheelCommand& w : model.update(in, s, dt).wheels)
            sum += w.engine_force;
        return sum;
    };
    const DriveInput gas{0, 1, 0, 0};
    const DriveInput back{0, 0, -1, 0};
    EXPECT_GT(pull(gas, 0.5f * top), 0.0f);
    EXPECT_EQ(pull(gas, top), 0.0f);
    EXPECT_LT(pull(back, -0.2f * top), 0.0f);
    // Reverse still pulls at a fifth of top speed and gives exactly nothing at half.
    EXPECT_EQ(pull(back, -0.5f * top), 0.0f);
}

} // namespace
} // namespace tarmac

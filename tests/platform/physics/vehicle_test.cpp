/*
 * Drives a simulated car through BodyWorld and checks how it stands, accelerates, brakes, turns
 * and touches obstacles. The fixture owns the world, the handles of the last placed car and the
 * events gathered so far. A test places a car, sets its pedals and steering, steps the world, then
 * reads status and pose back. An input is set once and relied on to hold over the steps that
 * follow, until the next one replaces it. Several bounds are worked out from the tuning or from
 * simple physics, and notable figures also go to the log.
 */
#include "platform/physics/body_world.hpp"

#include "physics_helpers.hpp"
#include "platform/core/errors.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace tarmac {
namespace {

using testing::add_car;
using testing::add_ground;
using testing::Car;
using testing::chassis_key;
using testing::lean;
using testing::steps;

// Figures worth keeping go to the test log and the XML report.
void measured(const std::string& what, float value) {
    // The log line is rounded to one decimal for reading; the recorded property keeps the digits
    // of std::to_string.
    std::printf("[ measured ] %s: %.1f\n", what.c_str(), value);
    ::testing::Test::RecordProperty(what, std::to_string(value));
}

// SetUp adds only the ground, and the car comes when a test calls place(), so a test can add
// obstacles or choose a tuning first. GoogleTest builds a new fixture for each test, so no car or
// event carries over.
class VehicleTest : public ::testing::Test {
  protected:
    void SetUp() override { add_ground(world); }

    // Looks up whichever car was placed last. Once its body is removed the handle is dead, so the
    // next read has to wait for another placement.
    const VehicleStatus& status() const { return world.vehicle_status(car.vehicle); }
    Pose pose() const { return world.body_pose(car.body); }
    // Braking is passed as a negative footbrake: the foot brake test uses -1 for a full press.
    void drive(float steer, float accel, float footbrake = 0, float handbrake = 0) {
        world.drive(car.vehicle, DriveInput{steer, accel, footbrake, handbrake});
    }
    // Steps the world n times. Each step gets an empty list, and its events are appended to the
    // fixture's, so a test can count over the whole run, settling time included.
    void run(int n) {
        for (int i = 0; i < n; ++i) {
            std::vector<PhysicsEvent> e;
            world.step(e);
            events.insert(events.end(), e.begin(), e.end());
        }
    }
    // Puts the car down at the origin facing +z and lets it settle.
    void place(const VehicleTuning& tuning = {}) {
        // Starts a little above the resting height, about 0.57 m with the default tuning, so the
        // springs take the weight during the two seconds that follow.
        car = add_car(world, {{0, 0.8f, 0}, {1, 0, 0, 0}}, tuning);
        run(steps(2.0f));
    }

    BodyWorld world;
    Car car;
    std::vector<PhysicsEvent> events;
};

TEST_F(VehicleTest, StandsStillWithoutCreepingOrSinking) {
    place();
    const Pose before = pose();
    ASSERT_EQ(status().wheels_on_ground, 4);
    run(steps(20.0f));
    const Pose after = pose();
    // Two millimetres over 20 seconds leaves no room for slow creep, which a speed reading alone
    // could hide.
    EXPECT_LT(glm::length(after.position - before.position), 0.002f);
    EXPECT_LT(status().speed_mph, 0.01f);
    EXPECT_EQ(status().gear, 0);
    EXPECT_EQ(status().wheels_on_ground, 4);
    // Standing on its springs: the sag of a 35 N/m/kg spring under a quarter of the weight.
    const float sag = 9.81f / (4 * VehicleTuning{}.suspension_stiffness);
    EXPECT_NEAR(status().wheels[0].suspension, VehicleTuning{}.suspension_rest - sag, 0.01f);
    // With a stiffness of 35 the sag is 9.81 / 140, or 0.07 m, so the body rests at 0.3 - 0.07 +
    // 0.34 = 0.57 m.
    EXPECT_NEAR(after.position.y, 0.3f - sag + 0.34f, 0.01f);
}

class SlopeTest : public VehicleTest, public ::testing::WithParamInterface<float> {
  protected:
    // Replaces the base SetUp so that no flat ground is added: the test puts in its own tilted
    // one, and the car must not meet both.
    void SetUp() override {}
};

TEST_P(SlopeTest, HeldOnAGentleSlope) {
    const float slope = GetParam();
    add_ground(world, slope);
    // Nose uphill, then turned across the slope: both must hold.
    for (float heading : {0.0f, 90.0f}) {
        SCOPED_TRACE(heading);
        // The yaw acts first, in the car's own frame, and the pitch then tilts the result, so the
        // car lies flush with the slope at either heading. The same rotation turns the 0.7 m
        // offset to point along the slope's normal.
        const glm::quat q = testing::pitch(-slope) * testing::yaw(heading);
        car = add_car(world, {q * glm::vec3(0, 0.7f, 0), q});
        run(steps(2.0f));
        const Pose before = pose();
        run(steps(10.0f));
        EXPECT_LT(glm::length(pose().position - before.position), 0.01f);
        EXPECT_LT(status().speed_mph, 0.05f);
        // The next heading starts from the same spot, so the first car has to be gone by then.
        world.remove_body(car.body);
    }
}

INSTANTIATE_TEST_SUITE_P(Degrees, SlopeTest, ::testing::Values(3.0f, 8.0f));

struct TuningCase {
    // Also becomes the suffix of the test's name, so it must be unique among the cases and hold
    // only letters, digits or underscores.
    const char* name;
    VehicleTuning tuning;
};

// Fields not given here, such as the number of gears, keep their defaults.
VehicleTuning tuned(float top_mph, float engine, float mass, float grip) {
    VehicleTuning t;
    t.top_speed_mph = top_mph;
    t.engine_force = engine;
    t.mass = mass;
    t.grip = grip;
    return t;
}

class TopSpeedTest : public VehicleTest, public ::testing::WithParamInterface<TuningCase> {};

TEST_P(TopSpeedTest, AcceleratesThroughTheGearsToNearItsTopSpeed) {
    const TuningCase& c = GetParam();
    place(c.tuning);
    drive(0, 1);
    run(steps(3.0f));
    const float after_3s = status().speed_mph;
    measured(std::string(c.name) + " mph after 3 s", after_3s);
    EXPECT_GT(after_3s, 25.0f);
    EXPECT_LT(after_3s, 80.0f);

    // Until the speed settles: less than 0.1 mph gained in two seconds.
    int gear = status().gear;
    // Gears count from zero, so reaching the last one means seeing gears - 1.
    int highest = gear;
    float top = 0.0f;
    std::vector<float> history;
    for (int i = 0; i < steps(60.0f); ++i) {
        run(1);
        EXPECT_GE(status().gear, gear) << "a shift down while accelerating";
        gear = status().gear;
        highest = std::max(highest, gear);
        top = std::max(top, status().speed_mph);
        history.push_back(status().speed_mph);
        const auto back = static_cast<std::size_t>(steps(2.0f));
        // At back + 1 entries the index is 0, exactly two seconds before the newest one; with
        // fewer entries it would wrap below zero, hence the size check first. The 60 second limit
        // ends the loop if the speed never settles.
        if (history.size() > back && history.back() - history[history.size() - 1 - back] < 0.1f)
            break;
    }
    measured(std::string(c.name) + " top mph (tuned " +
                 std::to_string(static_cast<int>(c.tuning.top_speed_mph)) + ")",
             top);
    // Six percent either way: 8.4 mph for the Racer's 140, 4.8 mph for the Van's 80.
    EXPECT_NEAR(top, c.tuning.top_speed_mph, 0.06f * c.tuning.top_speed_mph);
    EXPECT_EQ(highest, c.tuning.gears - 1);
    EXPECT_LT(std::abs(pose().position.x), 1.0f); // straight on
    EXPECT_LT(lean(pose()), 3.0f);
}

INSTANTIATE_TEST_SUITE_P(Cars, TopSpeedTest,
                         ::testing::Values(TuningCase{"Hatch", VehicleTuning{}},
                                           TuningCase{"Van", tuned(80.0f, 11000.0f, 1900.0f, 1.5f)},
                                           TuningCase{"Racer",
                                                      tuned(140.0f, 10000.0f, 1000.0f, 2.2f)}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(VehicleTest, FullSteerAtTopSpeedKeepsTheCarUpright) {
    for (float steer : {1.0f, -1.0f}) {
        SCOPED_TRACE(steer);
        place();
        drive(0, 1);
        run(steps(25.0f));
        // Guards the point of the test: a car that never got fast would pass the lean check too
        // easily.
        ASSERT_GT(status().speed_mph, 100.0f);
        const Pose start = pose();
        drive(steer, 1);
        float worst = 0.0f;
        for (int i = 0; i < steps(6.0f); ++i) {
            run(1);
            worst = std::max(worst, lean(pose()));
        }
        measured(steer > 0 ? "lean at full right, top speed (deg)" : "lean at full left (deg)",
                 worst);
        EXPECT_LT(worst, 10.0f);
        EXPECT_EQ(status().wheels_on_ground, 4);
        // Turning right goes towards +x (a left-handed world: +x right of +z).
        const glm::vec3 heading = pose().rotation * glm::vec3(0, 0, 1);
        const glm::vec3 start_heading = start.rotation * glm::vec3(0, 0, 1);
        // For a start heading of (0, 0, 1) the y of the cross product equals the new heading's x,
        // so it is positive after a right turn, and steer flips the sign for the left one. This
        // holds only while the car has turned less than half a circle, which limits how long the
        // steering loop may run.
        EXPECT_GT(steer * glm::cross(start_heading, heading).y, 0.0f)
            << "heading " << heading.x << " " << heading.z;
        world.remove_body(car.body);
    }
}

TEST_F(VehicleTest, FootBrakeStopsThenReverses) {
    place();
    drive(0, 1);
    run(steps(6.0f));
    const float from = status().speed_mph;
    ASSERT_GT(from, 60.0f);
    drive(0, 0, -1);
    int stopped_at = -1;
    float slowest_reverse = 0.0f;
    for (int i = 0; i < steps(20.0f); ++i) {
        run(1);
        // Keeps the first step at which forward motion ended; the -1 start value stops later steps
        // from overwriting it. The pedal stays down, so the remaining time is spent reversing.
        if (stopped_at < 0 && status().forward_speed <= 0.0f) stopped_at = i;
        slowest_reverse = std::min(slowest_reverse, status().forward_speed);
        EXPECT_GE(status().gear, 0);
        // The speed in mph stays positive in reverse; only forward_speed carries the direction.
        EXPECT_GE(status().speed_mph, 0.0f);
    }
    ASSERT_GE(stopped_at, 0);
    measured("seconds to stop from " + std::to_string(static_cast<int>(from)) + " mph",
             static_cast<float>(stopped_at) * BodyWorld::step_length);
    // A 12 kN brake on 1200 kg: about 1 g.
    EXPECT_NEAR(static_cast<float>(stopped_at) * BodyWorld::step_length, from / mph_per_mps / 9.81f,
                1.0f);
    EXPECT_EQ(status().gear, 0);
    const float top = VehicleTuning{}.top_speed_mph / mph_per_mps;
    // Reverse has to level off at roughly half the forward top speed, between 40 and 55 percent of
    // it.
    EXPECT_LT(slowest_reverse, -0.4f * top);
    EXPECT_GT(slowest_reverse, -0.55f * top);
    EXPECT_LT(std::abs(pose().position.x), 1.0f);
}

TEST_F(VehicleTest, ReleasingThePedalsCoasts) {
    place();
    drive(0, 1);
    run(steps(6.0f));
    const float from = status().speed_mph;
    drive(0, 0);
    run(1);
    EXPECT_GT(status().speed_mph, 0.99f * from); // no sudden stop
    run(steps(1.0f));
    EXPECT_GT(status().speed_mph, 0.93f * from);
    run(steps(4.0f));
    const float after_5s = status().speed_mph;
    measured("coasting from " + std::to_string(static_cast<int>(from)) + " mph, after 5 s",
             after_5s);
    EXPECT_GT(after_5s, 0.6f * from);
    // The upper bound matters as well: a car that lost almost nothing in five seconds would have
    // no drag. From 60 mph the result must lie between 36 and 57.
    EXPECT_LT(after_5s, 0.95f * from);
}

TEST_F(VehicleTest, HandbrakeSlowsOnTheRearWheels) {
    place();
    drive(0, 1);
    run(steps(4.0f));
    const float from = status().speed_mph;
    drive(0, 0, 0, 1);
    run(steps(1.0f));
    // More than 5 mph lost in one second is beyond what coasting allows from the same speed range,
    // so the handbrake itself must be acting.
    EXPECT_LT(status().speed_mph, from - 5.0f);
    EXPECT_LT(lean(pose()), 5.0f);
}

TEST_F(VehicleTest, TriggerAcrossTheRoadNeitherLiftsTheWheelsNorMissesTheCar) {
    // A low checkpoint zone across the road, 40 m ahead.
    ColliderDesc zone;
    zone.shape = Shape::box({10, 0.5f, 1});
    zone.pose.position = {0, 0.3f, 40};
    zone.trigger = true;
    zone.key = 7;
    world.add_collider(zone);
    place();
    drive(0, 1);
    int lifted = 0;
    for (int i = 0; i < steps(5.0f); ++i) {
        run(1);
        if (status().wheels_on_ground < 4) ++lifted;
    }
    // The car must be well past the zone, or the leave event counted below could not have happened
    // yet.
    ASSERT_GT(pose().position.z, 45.0f);
    EXPECT_EQ(lifted, 0);
    auto has = [&](PhysicsEvent::Kind k) {
        return std::count_if(events.begin(), events.end(), [&](const PhysicsEvent& e) {
            // The zone's key is expected first and the chassis second; the wall test accepts
            // either order.
            return e.kind == k && e.key_a == 7 && e.key_b == chassis_key;
        });
    };
    EXPECT_EQ(has(PhysicsEvent::Kind::enter), 1);
    EXPECT_EQ(has(PhysicsEvent::Kind::leave), 1);
}

TEST_F(VehicleTest, HittingAWallBeginsOneCollision) {
    ColliderDesc wall;
    wall.shape = Shape::box({10, 1.5f, 0.5f});
    wall.pose.position = {0, 1.5f, 30};
    wall.key = 8;
    world.add_collider(wall);
    place();
    drive(0, 1);
    run(steps(8.0f)); // into the wall at ~45 mph, then pushing against it
    const auto hits = std::count_if(events.begin(), events.end(), [](const PhysicsEvent& e) {
        return e.kind == PhysicsEvent::Kind::collide && ((e.key_a == 8 && e.key_b == chassis_key) ||
                                                         (e.key_a == chassis_key && e.key_b == 8));
    });
    // The throttle stays open after the impact, so the contact lasts for many steps, yet it may be
    // reported only once.
    EXPECT_EQ(hits, 1);
    EXPECT_LT(pose().position.z, 30.0f - 2.0f);
    EXPECT_LT(lean(pose()), 10.0f);
}

TEST_F(VehicleTest, DrivesOnATriangleMeshRoad) {
    // A separate world, because the fixture's already has flat ground that could carry the wheels
    // and hide faults in the mesh contact.
    BodyWorld mesh_world;
    ColliderDesc road;
    road.shape = Shape::triangles(testing::grid_mesh(60, 4.0f)); // 240 m square of 4 m cells
    mesh_world.add_collider(road);
    const Car c = add_car(mesh_world, {{0.3f, 0.8f, -100}, {1, 0, 0, 0}});
    std::vector<PhysicsEvent> e;
    for (int i = 0; i < steps(2.0f); ++i)
        mesh_world.step(e);
    mesh_world.drive(c.vehicle, {0, 1, 0, 0});
    // Both start outside the range the body can ride in, so the first step replaces them.
    float lowest = 10.0f, highest = 0.0f;
    for (int i = 0; i < steps(6.0f); ++i) {
        mesh_world.step(e);
        const float y = mesh_world.body_pose(c.body).position.y;
        lowest = std::min(lowest, y);
        highest = std::max(highest, y);
        EXPECT_EQ(mesh_world.vehicle_status(c.vehicle).wheels_on_ground, 4);
    }
    EXPECT_GT(mesh_world.vehicle_status(c.vehicle).speed_mph, 60.0f);
    EXPECT_LT(highest - lowest, 0.05f); // riding level over the triangles' edges
}

TEST_F(VehicleTest, WheelsAreWhereTheRendererDrawsThem) {
    place();
    const VehicleTuning t;
    const Pose body = pose();
    const VehicleStatus& s = status();
    // This is the spring's length at wheel 0, used for all four because the settled car stands
    // level.
    const float sag = s.wheels[0].suspension;
    for (int i = 0; i < wheel_count; ++i) {
        SCOPED_TRACE(i);
        // Even wheels are on the left and odd ones on the right; 0 and 1 are in front. Wheel 3,
        // for example, sits at plus the half track on the rear axle.
        const glm::vec3 mount((i % 2 == 0 ? -1.0f : 1.0f) * t.wheel_half_track,
                              t.wheel_mount_height, i < 2 ? t.front_axle : t.rear_axle);
        const glm::vec3 expected = body.apply(mount - glm::vec3(0, sag, 0));
        EXPECT_NEAR(glm::distance(s.wheels[static_cast<std::size_t>(i)].position, expected), 0.0f,
                    0.01f);
        EXPECT_NEAR(s.wheels[static_cast<std::size_t>(i)].position.y, t.wheel_radius, 0.01f);
    }
    // Steering right turns the front wheels' heading towards +x; rolling forward spins them.
    drive(1, 0.3f);
    run(steps(0.5f));
    const glm::vec3 fl = status().wheels[0].rotation * glm::vec3(0, 0, 1);
    EXPECT_GT(fl.x, 0.2f);
    // Spin about the sideways axle tips this vector out of the horizontal. Its sign depends on how
    // far the wheel has rolled, so only the size is checked.
    const glm::vec3 rl = status().wheels[2].rotation * glm::vec3(0, 0, 1);
    EXPECT_GT(std::abs(rl.y), 0.05f); // the rear wheel's "forward" has turned about its axle
}

TEST_F(VehicleTest, CarNeedsADynamicBodyAndAPositiveMass) {
    BodyDesc fixed;
    fixed.type = BodyType::fixed;
    EXPECT_THROW(world.add_vehicle(world.add_body(fixed, {}), {}), ConfigError);
    VehicleTuning weightless;
    weightless.mass = 0.0f;
    EXPECT_THROW(world.add_vehicle(world.add_body({}, {}), weightless), ConfigError);
    place();
    // This body is dynamic and already carries a car; a second one on it is refused.
    EXPECT_THROW(world.add_vehicle(car.body, {}), ConfigError);
    world.remove_body(car.body); // takes the car with it
    EXPECT_FALSE(world.has_vehicle(car.vehicle));
}

} // namespace
} // namespace tarmac

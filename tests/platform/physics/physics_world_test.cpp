#include "platform/physics/physics_world.hpp"

#include "platform/physics/car_controller.hpp"
#include "platform/physics/colliders.hpp"
#include "platform/physics/register_components.hpp"
#include "platform/physics/rigid_body.hpp"
#include "support/allocation_counter.hpp"
#include "support/engine_fixture.hpp"

#include <gmock/gmock.h>

#include <algorithm>
#include <string>
#include <vector>

namespace tarmac {
namespace {

using ::testing::ElementsAre;

std::vector<std::string>& heard() {
    static std::vector<std::string> lines;
    return lines;
}

// Writes "<object> <kind> <other's tag> <other's name>" for every contact its object hears.
class ContactLog : public Component {
  public:
    static void describe(Schema<ContactLog>&) {}
    void on_trigger_enter(const Contact& c) override { note("enter", c); }
    void on_trigger_leave(const Contact& c) override { note("leave", c); }
    void on_collision_begin(const Contact& c) override { note("collide", c); }
    void note(const char* kind, const Contact& c) {
        heard().push_back(game_object().name() + " " + kind + " " + std::string(c.tag) + " " +
                          (c.other ? c.other->name() : "?"));
    }
};

// Stops the world clock when its object enters a trigger.
class Freezer : public Component {
  public:
    static void describe(Schema<Freezer>&) {}
    void on_trigger_enter(const Contact&) override { engine().set_time_scale(0.0f); }
};

// Holds the gas down, as the player's input does, once per physics tick.
class GasDown : public Component {
  public:
    static void describe(Schema<GasDown>& s) { s.field("steer", &GasDown::steer); }
    float steer = 0.0f;
    float gas = 1.0f;
    void physics_tick() override {
        game_object().get_component<CarPhysics>()->drive({steer, gas, gas, 0.0f});
    }
};

// Keeps its body moving at `velocity`, as an engine would.
class Push : public Component {
  public:
    static void describe(Schema<Push>& s) { s.field("velocity", &Push::velocity); }
    glm::vec3 velocity{0.0f};
    void physics_tick() override {
        game_object().get_component<RigidBody>()->set_velocity(velocity);
    }
};

// Counts the trigger enters its object hears, without allocating.
class EnterCount : public Component {
  public:
    static void describe(Schema<EnterCount>&) {}
    void on_trigger_enter(const Contact&) override { ++enters; }
    int enters = 0;
};

// Turns its object about y at 45 degrees a second (the showroom's turntable).
class Turntable : public Component {
  public:
    static void describe(Schema<Turntable>&) {}
    void frame_tick() override {
        transform().rotate_local({0.0f, 45.0f * engine().delta_time(), 0.0f});
    }
};

class PhysicsWorldTest : public testing::EngineFixture {
  protected:
    PhysicsWorldTest() {
        register_physics_components(registry);
        registry.add<ContactLog>("ContactLog");
        registry.add<Freezer>("Freezer");
        registry.add<GasDown>("GasDown");
        registry.add<Turntable>("Turntable");
        registry.add<Push>("Push");
        registry.add<EnterCount>("EnterCount");
        make_engine();
        engine_->set_physics(std::make_unique<PhysicsWorld>());
        heard().clear();
    }
    PhysicsWorld& world() { return static_cast<PhysicsWorld&>(*engine_->physics()); }
    // Frames of one physics tick each.
    void ticks(int n) { frames(n, 0.02); }
    std::vector<std::string> heard_by(const std::string& object) const {
        std::vector<std::string> out;
        for (const auto& line : heard())
            if (line.rfind(object + " ", 0) == 0) out.push_back(line);
        return out;
    }
    glm::vec3 where(const std::string& name) {
        return engine_->scene().find_any(name)->transform().position();
    }
};

// A 1 m crate high above a zone tagged Finish; it falls for ever.
const char* falling_crate = R"({"objects": [
    {"name": "Zone", "tag": "Finish", "position": [0, 5, 0], "components": [
        {"type": "BoxCollider", "size": [6, 1, 6], "isTrigger": true}, {"type": "ContactLog"}]},
    {"name": "Crate", "tag": "Cargo", "position": [0, 10, 0], "components": [
        {"type": "RigidBody", "mass": 20}, {"type": "BoxCollider"}, {"type": "ContactLog"}]}
]})";

TEST_F(PhysicsWorldTest, CrateFallingThroughAZoneEntersAndLeavesOnceWithTheirTags) {
    open(0, falling_crate);
    ticks(150);
    EXPECT_THAT(heard_by("Zone"), ElementsAre("Zone enter Cargo Crate", "Zone leave Cargo Crate"));
    EXPECT_THAT(heard_by("Crate"),
                ElementsAre("Crate enter Finish Zone", "Crate leave Finish Zone"));
    EXPECT_LT(where("Crate").y, -5.0f); // the body wrote its fall back to its object
    EXPECT_TRUE(errors().empty());
}

TEST_F(PhysicsWorldTest, NoTickRunsWhileTheClockIsStopped) {
    open(0, falling_crate);
    ticks(20); // 0.4 s: still above the zone
    engine_->set_time_scale(0.0f);
    const float y = where("Crate").y;
    ticks(200);
    EXPECT_TRUE(heard().empty());
    EXPECT_EQ(where("Crate").y, y);
    engine_->set_time_scale(1.0f);
    ticks(150);
    EXPECT_EQ(heard_by("Zone").size(), 2u);
}

TEST_F(PhysicsWorldTest, EveryContactOfATickArrivesEvenWhenOneStopsTheClock) {
    // Two crates side by side reach the zone in the same tick; the first one to hear of it
    // stops the world clock.
    open(0, R"({"objects": [
        {"name": "Zone", "position": [0, 5, 0], "components": [
            {"type": "BoxCollider", "size": [10, 1, 6], "isTrigger": true}, {"type": "ContactLog"}]},
        {"name": "Left", "position": [-2, 10, 0], "components": [
            {"type": "RigidBody"}, {"type": "BoxCollider"}, {"type": "Freezer"}, {"type": "ContactLog"}]},
        {"name": "Right", "position": [2, 10, 0], "components": [
            {"type": "RigidBody"}, {"type": "BoxCollider"}, {"type": "Freezer"}, {"type": "ContactLog"}]}
    ]})");
    ticks(150);
    EXPECT_EQ(engine_->time_scale(), 0.0f);
    EXPECT_THAT(heard_by("Zone"),
                ElementsAre("Zone enter Untagged Left", "Zone enter Untagged Right"));
    EXPECT_EQ(heard_by("Left").size(), 1u);
    EXPECT_EQ(heard_by("Right").size(), 1u);
}

TEST_F(PhysicsWorldTest, InactiveObjectsAreOutOfTheWorldAndLeaveSilently) {
    Scene& scene = open(0, R"({"objects": [
        {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [40, 1, 40]}]},
        {"name": "Zone", "position": [0, 1, 0], "components": [
            {"type": "BoxCollider", "size": [6, 2, 6], "isTrigger": true}, {"type": "ContactLog"}]},
        {"name": "Crate", "position": [0, 0.5, 0], "components": [
            {"type": "RigidBody"}, {"type": "BoxCollider"}, {"type": "ContactLog"}]},
        {"name": "Ghost", "active": false, "position": [3, 3, 3], "components": [
            {"type": "RigidBody"}, {"type": "BoxCollider"}]}
    ]})");
    ticks(5);
    EXPECT_EQ(world().bodies().collider_count(), 3u); // the inactive one is not there
    GameObject& crate = *scene.find("Crate");
    crate.set_active(false);
    EXPECT_EQ(world().bodies().collider_count(), 2u);
    ticks(5);
    crate.set_active(true);
    ticks(5);
    EXPECT_THAT(heard_by("Zone"),
                ElementsAre("Zone enter Untagged Crate", "Zone enter Untagged Crate"));
    // In one step, trigger events come before collisions.
    EXPECT_THAT(heard_by("Crate"),
                ElementsAre("Crate enter Untagged Zone", "Crate collide Untagged Ground",
                            "Crate enter Untagged Zone", "Crate collide Untagged Ground"));

    engine_->destroy(crate); // destroyed: out at the end of the frame, silently
    ticks(5);
    EXPECT_EQ(heard_by("Zone").size(), 2u);
    EXPECT_EQ(world().bodies().collider_count(), 2u);
}

// A race switches its gates off and on as the cars pass them: once the world has seen one
// go, doing it again costs no C++ allocation (Bullet's own blocks come from its pool, which
// the sanitizer build does not reuse, so only operator new is counted here).
TEST_F(PhysicsWorldTest, ATriggerSwitchedOffAndOnAgainAllocatesNothingOnceWarm) {
    Scene& scene = open(0, R"({"objects": [
        {"name": "Gate", "position": [0, 1, 0], "components": [
            {"type": "BoxCollider", "size": [6, 2, 6], "isTrigger": true}, {"type": "EnterCount"}]},
        {"name": "Crate", "position": [0, 1, 0], "components": [
            {"type": "RigidBody", "isKinematic": true}, {"type": "BoxCollider"}]}
    ]})");
    GameObject& gate = *scene.find("Gate");
    auto cycle = [&] {
        gate.set_active(false);
        ticks(1);
        gate.set_active(true);
        ticks(1);
    };
    ticks(2);
    cycle();
    const long before = testing::new_allocations();
    for (int i = 0; i < 10; ++i)
        cycle();
    EXPECT_EQ(testing::new_allocations() - before, 0);
    // And it still works: an enter each time it came back around the crate.
    EXPECT_EQ(gate.get_component<EnterCount>()->enters, 12);
    EXPECT_EQ(world().bodies().collider_count(), 2u);
    EXPECT_TRUE(errors().empty());
}

// A car-like body: its root "Player" carries the chassis collider, a child "Nose" tagged CarPos
// reaches further forward. It slides along +z through a Finish zone into a wall.
const char* player_into_wall = R"({"objects": [
    {"name": "Ground", "tag": "Road", "position": [0, -0.5, 0], "components": [
        {"type": "BoxCollider", "size": [40, 1, 80]}]},
    {"name": "Finish", "tag": "Finish", "position": [0, 1, 8], "components": [
        {"type": "BoxCollider", "size": [10, 2, 1], "isTrigger": true}, {"type": "ContactLog"}]},
    {"name": "Wall", "tag": "Wall", "position": [0, 1, 16], "components": [
        {"type": "BoxCollider", "size": [10, 2, 1]}, {"type": "ContactLog"}]},
    {"name": "Player", "tag": "Player", "position": [0, 0.5, 0], "components": [
        {"type": "RigidBody", "mass": 100, "freezeRotation": true}, {"type": "BoxCollider", "size": [1.8, 1, 4]},
        {"type": "ContactLog"}, {"type": "Push", "velocity": [0, 0, 6]}],
     "children": [{"name": "Nose", "tag": "CarPos", "position": [0, 0, 2.2], "components": [
        {"type": "BoxCollider", "size": [1, 0.5, 0.4]}, {"type": "ContactLog"}]}]}
]})";

TEST_F(PhysicsWorldTest, ChildColliderReportsItselfAndTheRootHearsEveryBump) {
    open(0, player_into_wall);
    ticks(150);

    // The nose reaches the finish first, then the chassis; each collider its own pair.
    EXPECT_THAT(heard_by("Finish"),
                ElementsAre("Finish enter CarPos Nose", "Finish enter Player Player",
                            "Finish leave CarPos Nose", "Finish leave Player Player"));
    // The wall meets the nose only; the root hears that bump too, once, and its own landing.
    EXPECT_THAT(heard_by("Wall"), ElementsAre("Wall collide CarPos Nose"));
    EXPECT_THAT(heard_by("Nose"),
                ElementsAre("Nose enter Finish Finish", "Nose leave Finish Finish",
                            "Nose collide Wall Wall"));
    EXPECT_THAT(heard_by("Player"),
                ElementsAre("Player collide Road Ground", "Player enter Finish Finish",
                            "Player leave Finish Finish", "Player collide Wall Wall"));
    EXPECT_NEAR(where("Player").z, 15.5f - 2.4f, 0.05f); // pressing its nose on the wall
}

TEST_F(PhysicsWorldTest, ABodyHearsALandingOnceHoweverManyOfItsCollidersTouch) {
    // Two pallets of two cubes each, one older than the ground and one younger.
    auto pallet = [](const std::string& name, float z) {
        const std::string at = std::to_string(z);
        return R"({"name": ")" + name + R"(", "position": [0, 2, )" + at +
               R"(], "components": [{"type": "RigidBody"}, {"type": "ContactLog"}], "children": [
            {"name": ")" +
               name +
               R"(L", "position": [-1, 0, 0], "components": [{"type": "BoxCollider"}, {"type": "ContactLog"}]},
            {"name": ")" +
               name +
               R"(R", "position": [1, 0, 0], "components": [{"type": "BoxCollider"}, {"type": "ContactLog"}]}]})";
    };
    open(0, R"({"objects": [)" + pallet("Old", -3) + R"(,
        {"name": "Ground", "tag": "Road", "position": [0, -0.5, 0], "components": [
            {"type": "BoxCollider", "size": [40, 1, 40]}, {"type": "ContactLog"}]},)" +
                pallet("New", 3) + "]}");
    ticks(100);
    for (const std::string p : {"Old", "New"}) {
        SCOPED_TRACE(p);
        EXPECT_THAT(heard_by(p), ElementsAre(p + " collide Road Ground"));
        EXPECT_THAT(heard_by(p + "L"), ElementsAre(p + "L collide Road Ground"));
        EXPECT_THAT(heard_by(p + "R"), ElementsAre(p + "R collide Road Ground"));
    }
    EXPECT_EQ(heard_by("Ground").size(), 4u); // one for each cube
}

TEST_F(PhysicsWorldTest, MovedObjectsTakeTheirBodiesAndCollidersAlong) {
    Scene& scene = open(0, R"({"objects": [
        {"name": "Zone", "position": [0, 0, 0], "components": [
            {"type": "BoxCollider", "size": [2, 2, 2], "isTrigger": true}, {"type": "ContactLog"}]},
        {"name": "Crate", "position": [10, 0, 0], "components": [
            {"type": "RigidBody", "isKinematic": true}, {"type": "BoxCollider"}]},
        {"name": "Rock", "position": [0, 0, 10], "components": [
            {"type": "RigidBody", "mass": 5}, {"type": "BoxCollider"}]}
    ]})");
    ticks(2);
    // A kinematic body follows its object; a static zone moved by code goes where it is put.
    scene.find("Crate")->transform().set_position({0.5f, 0, 0});
    ticks(2);
    EXPECT_THAT(heard_by("Zone"), ElementsAre("Zone enter Untagged Crate"));
    scene.find("Zone")->transform().set_position({0, 0, 30});
    ticks(2);
    EXPECT_THAT(heard_by("Zone"),
                ElementsAre("Zone enter Untagged Crate", "Zone leave Untagged Crate"));
    // Moving a dynamic body's object teleports the body.
    scene.find("Rock")->transform().set_position({0, 0, 30});
    ticks(1);
    EXPECT_EQ(heard_by("Zone").size(), 3u);
    EXPECT_NEAR(where("Rock").z, 30.0f, 1e-3f);
}

TEST_F(PhysicsWorldTest, CarOnATurntableTurnsWithIt) {
    Scene& scene = open(0, R"({"objects": [
        {"name": "Floor", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [40, 1, 40]}]},
        {"name": "Turntable", "components": [{"type": "Turntable"}], "children": [
            {"name": "Car", "position": [0, 0.6, 0], "components": [
                {"type": "CarController"},
                {"type": "BoxCollider", "size": [1.8, 0.6, 4.2], "center": [0, 0.1, 0]}]}]}
    ]})");
    ticks(100); // 2 s: 90 degrees
    const glm::quat car = scene.find("Car")->transform().rotation();
    const glm::vec3 nose = car * glm::vec3(0, 0, 1);
    EXPECT_NEAR(nose.x, 1.0f, 0.02f);
    EXPECT_NEAR(nose.z, 0.0f, 0.02f);
    EXPECT_NEAR(glm::length(glm::vec2(where("Car").x, where("Car").z)), 0.0f, 0.05f);
    EXPECT_EQ(scene.find("Car")->get_component<CarController>()->status().wheels_on_ground, 4);
}

TEST_F(PhysicsWorldTest, CarDrivesThroughTheEngineAndPlacesItsWheels) {
    Scene& scene = open(0, R"({"objects": [
        {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [400, 1, 400]}]},
        {"id": 1, "name": "Car", "tag": "Player", "position": [0, 0.6, -150], "components": [
            {"type": "CarController", "topSpeed": 90, "wheels": [{"ref": 2}, {"ref": 3}, {"ref": 4}, {"ref": 5}]},
            {"type": "GasDown"}],
         "children": [
            {"name": "Body", "components": [{"type": "BoxCollider", "size": [1.8, 0.6, 4.2], "center": [0, 0.1, 0]}]},
            {"id": 2, "name": "WheelFL"}, {"id": 3, "name": "WheelFR"},
            {"id": 4, "name": "WheelRL"}, {"id": 5, "name": "WheelRR"}]}
    ]})");
    auto& car = *scene.find("Car")->get_component<CarController>();
    ticks(150); // 3 s
    EXPECT_GT(car.current_speed_mph(), 25.0f);
    EXPECT_GT(car.current_gear(), 0);
    EXPECT_NEAR(where("Car").x, 0.0f, 0.5f);
    EXPECT_GT(where("Car").z, -130.0f);
    const glm::vec3 fl = where("WheelFL");
    const glm::vec3 rr = where("WheelRR");
    EXPECT_NEAR(fl.x - rr.x, -2 * car.tuning.wheel_half_track, 0.02f);
    EXPECT_NEAR(fl.z - rr.z, car.tuning.front_axle - car.tuning.rear_axle, 0.05f);
    EXPECT_NEAR(fl.y, car.tuning.wheel_radius, 0.03f);
    EXPECT_TRUE(errors().empty());
}

TEST_F(PhysicsWorldTest, AResetCarStandsStillWhereItIsPutWhileAMovedOneKeepsItsSpeed) {
    Scene& scene = open(0, R"({"objects": [
        {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [400, 1, 400]}]},
        {"name": "Car", "position": [0, 0.6, -150], "components": [
            {"type": "CarController"}, {"type": "GasDown"},
            {"type": "BoxCollider", "size": [1.8, 0.6, 4.2], "center": [0, 0.1, 0]}]}
    ]})");
    GameObject& object = *scene.find("Car");
    auto& car = *object.get_component<CarController>();
    ticks(150);
    object.get_component<GasDown>()->gas = 0.0f;
    const float speed = car.current_speed_mph();
    ASSERT_GT(speed, 25.0f);

    object.transform().set_position(where("Car") + glm::vec3(0, 0, 20));
    ticks(1);
    EXPECT_GT(car.current_speed_mph(), speed - 2.0f);

    // Upside down and sliding, then put back upright facing +x.
    object.transform().set_rotation(glm::angleAxis(glm::radians(180.0f), glm::vec3(0, 0, 1)));
    ticks(1);
    const glm::vec3 spot(50, 0.6f, 0);
    car.reset(spot, glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    EXPECT_EQ(where("Car"), spot); // there at once, for whatever reads it before the step
    ticks(1);
    EXPECT_LT(car.current_speed_mph(), 1.0f);
    ticks(50);
    EXPECT_LT(glm::distance(where("Car"), spot), 0.5f);
    const glm::vec3 nose = object.transform().forward();
    EXPECT_NEAR(nose.x, 1.0f, 0.02f);
    EXPECT_GT(object.transform().up().y, 0.99f);
    EXPECT_TRUE(errors().empty());
}

TEST_F(PhysicsWorldTest, MeshColliderFromTheSceneCarriesABox) {
    open(0, R"({"objects": [
        {"name": "Road", "position": [0, 0, 0], "scale": [2, 1, 2], "components": [{"type": "MeshCollider",
            "vertices": [[-5, 0, -5], [5, 0, -5], [-5, 0, 5], [5, 0, 5]], "indices": [0, 2, 1, 1, 2, 3]}]},
        {"name": "Crate", "position": [8, 3, 8], "components": [{"type": "RigidBody"}, {"type": "BoxCollider"}]}
    ]})");
    ticks(100);
    // Scaled to 20 m square, the mesh reaches (8, 8).
    EXPECT_NEAR(where("Crate").y, 0.5f, 0.05f);
}

TEST_F(PhysicsWorldTest, CollidersThatCannotWorkAreReportedAndLeftOut) {
    open(0, R"({"objects": [
        {"name": "Flat", "components": [{"type": "BoxCollider", "size": [1, 0, 1]}]},
        {"name": "Layered", "components": [{"type": "SphereCollider", "layer": 40}]},
        {"name": "Twice", "components": [{"type": "RigidBody"}, {"type": "CarController"}]},
        {"name": "Holed", "components": [{"type": "MeshCollider", "vertices": [[0, 0, 0]], "indices": [0, -1, 0]}]}
    ]})");
    ticks(2);
    const auto e = errors();
    ASSERT_EQ(e.size(), 4u);
    EXPECT_THAT(e[0], ::testing::HasSubstr("BoxCollider"));
    EXPECT_THAT(e[0], ::testing::HasSubstr("Flat"));
    EXPECT_THAT(e[1], ::testing::HasSubstr("layer"));
    EXPECT_THAT(e[2], ::testing::HasSubstr("RigidBody"));
    EXPECT_THAT(e[3], ::testing::HasSubstr("negative"));
    EXPECT_EQ(world().bodies().collider_count(), 0u);
    EXPECT_EQ(world().bodies().body_count(), 1u); // the RigidBody; the car was refused
}

// A script or game code may set a mass no body can have while the game runs: the physics
// reports it once, the game goes on, and the body takes the next mass that works.
TEST_F(PhysicsWorldTest, MassesThatCannotWorkWhileRunningAreReportedOnceAndTheGameGoesOn) {
    Scene& scene = open(0, R"({"objects": [
        {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [400, 1, 400]}]},
        {"name": "Crate", "position": [0, 10, 0], "components": [{"type": "RigidBody"}, {"type": "BoxCollider"}]},
        {"name": "Late", "position": [5, 10, 0], "components": [{"type": "RigidBody"}, {"type": "BoxCollider"}]},
        {"name": "Car", "position": [0, 0.6, 20], "components": [{"type": "CarController"}], "children": [
            {"name": "Body", "components": [{"type": "BoxCollider", "size": [1.8, 0.6, 4.2]}]}]}
    ]})");
    // Before its first step, and after the first steps.
    scene.find("Late")->get_component<RigidBody>()->mass = 0.0f;
    ticks(2);
    scene.find("Crate")->get_component<RigidBody>()->mass = -1.0f;
    scene.find("Car")->get_component<CarController>()->tuning.mass = 0.0f;
    ticks(20);
    const auto e = errors();
    ASSERT_EQ(e.size(), 3u);
    EXPECT_THAT(e[0], ::testing::HasSubstr(
                          "RigidBody.physics on \"Late\": a moving body needs a positive mass"));
    EXPECT_THAT(e[1], ::testing::HasSubstr("RigidBody.physics on \"Crate\""));
    EXPECT_THAT(e[2], ::testing::HasSubstr(
                          "CarController.physics on \"Car\": a car needs a positive mass"));
    EXPECT_LT(where("Crate").y, 9.5f);          // it falls with the mass it had
    EXPECT_NEAR(where("Late").y, 10.0f, 1e-4f); // out of the world, and so are its colliders
    EXPECT_EQ(world().bodies().body_count(), 2u);
    EXPECT_EQ(world().bodies().collider_count(), 3u);
    // A mass that works: it joins with its collider and lands.
    scene.find("Late")->get_component<RigidBody>()->mass = 2.0f;
    ticks(150);
    EXPECT_NEAR(where("Late").y, 0.5f, 0.05f);
    EXPECT_EQ(world().bodies().collider_count(), 4u);
    EXPECT_EQ(errors().size(), 3u);
}

TEST_F(PhysicsWorldTest, AnotherSceneStartsWithAnEmptyWorld) {
    open(0, falling_crate);
    ticks(10);
    write("scenes/1.json", R"({"objects": []})");
    engine_->load_scene(1);
    ticks(2);
    EXPECT_EQ(world().bodies().collider_count(), 0u);
    EXPECT_EQ(world().bodies().body_count(), 0u);
}

} // namespace
} // namespace tarmac

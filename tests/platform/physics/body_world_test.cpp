/*
 * Steps a BodyWorld, which runs on Bullet, and checks the events and poses that come out. The
 * fixture's run puts the events in one log with the step they came in; tests add bodies and
 * colliders, run steps and then count log entries by kind and key pair. Keys are chosen by the
 * test and tell colliders apart in the events, while the ids returned by the world serve to move
 * or remove things. The log grows over a whole test, so counts after a second run include the
 * first.
 */
#include "platform/physics/body_world.hpp"

#include "physics_helpers.hpp"
#include "platform/core/errors.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace tarmac {
namespace {

using testing::add_ground;
using testing::ground_key;
using testing::steps;
using Kind = PhysicsEvent::Kind;

// Every event of a run, with the step it came in.
struct Logged {
    int step;
    PhysicsEvent event;
};

class BodyWorldTest : public ::testing::Test {
  protected:
    // Runs `n` steps, logging every event.
    void run(int n) {
        for (int i = 0; i < n; ++i) {
            std::vector<PhysicsEvent> events;
            world.step(events);
            for (const PhysicsEvent& e : events)
                log.push_back({m_step, e});
            ++m_step;
        }
    }
    // The order of the keys matters: enter and leave carry the trigger's key first and the
    // visitor's second.
    int count(Kind kind, std::uint64_t key_a, std::uint64_t key_b) const {
        return static_cast<int>(std::count_if(log.begin(), log.end(), [&](const Logged& l) {
            return l.event.kind == kind && l.event.key_a == key_a && l.event.key_b == key_b;
        }));
    }
    int count(Kind kind) const {
        return static_cast<int>(std::count_if(
            log.begin(), log.end(), [&](const Logged& l) { return l.event.kind == kind; }));
    }
    // Points into the log, so the result holds until the next run adds entries; null when no event
    // of the kind came.
    const Logged* first(Kind kind) const {
        for (const Logged& l : log)
            if (l.event.kind == kind) return &l;
        return nullptr;
    }

    // Without a body the zone stands still at the given world position; with one, the position is
    // relative to that body and the zone rides along.
    ColliderId add_trigger(glm::vec3 at, glm::vec3 half, std::uint64_t key, BodyId body = {},
                           std::uint32_t mask = all_layers) {
        ColliderDesc d;
        d.shape = Shape::box(half);
        d.pose.position = at;
        d.trigger = true;
        d.key = key;
        d.mask = mask;
        return world.add_collider(d, body);
    }
    // A dynamic 1 m cube with one collider.
    BodyId add_box(glm::vec3 at, std::uint64_t key, std::uint32_t layers = 1,
                   ColliderId* collider = nullptr) {
        // A default BodyDesc makes a dynamic body, and {1, 0, 0, 0} is the identity rotation, w
        // first.
        const BodyId b = world.add_body({}, {at, {1, 0, 0, 0}});
        ColliderDesc d;
        d.shape = Shape::box(glm::vec3(0.5f));
        d.key = key;
        d.layers = layers;
        const ColliderId c = world.add_collider(d, b);
        if (collider) *collider = c;
        return b;
    }

    BodyWorld world;
    std::vector<Logged> log;

  private:
    int m_step = 0;
};

TEST_F(BodyWorldTest, BoxFallingThroughATriggerEntersOnceAndLeavesOnce) {
    // The zone spans y 4.5 to 5.5 and the cube's bottom starts at 9.5, so the cube is outside at
    // first.
    add_trigger({0, 5, 0}, {3, 0.5f, 3}, 1);
    add_box({0, 10, 0}, 2);
    run(steps(3.0f)); // it falls for ever: through the zone and on

    EXPECT_EQ(count(Kind::enter, 1, 2), 1);
    EXPECT_EQ(count(Kind::leave, 1, 2), 1);
    EXPECT_EQ(static_cast<int>(log.size()), 2);
    // Guards the pointers below, which are null when an event is missing.
    ASSERT_TRUE(first(Kind::enter) && first(Kind::leave));
    EXPECT_LT(first(Kind::enter)->step, first(Kind::leave)->step);
    // Free fall from 10 m: the cube's bottom reaches the zone's top (5.5 m) after ~0.93 s.
    EXPECT_NEAR(first(Kind::enter)->step, steps(0.93f), 3);
}

TEST_F(BodyWorldTest, BodyAsleepInsideATriggerStaysInside) {
    add_ground(world);
    // The zone spans y 0 to 2 and the cube's bottom starts at 2.5, so it enters while falling and
    // comes to rest inside. A sleeping body has stopped moving, which must not be taken for
    // leaving.
    add_trigger({0, 1, 0}, {3, 1, 3}, 1);
    const BodyId box = add_box({0, 3, 0}, 2);
    run(steps(8.0f)); // long enough for Bullet to put the cube to sleep

    EXPECT_EQ(count(Kind::enter, 1, 2), 1);
    EXPECT_EQ(count(Kind::leave), 0);
    EXPECT_NEAR(world.body_pose(box).position.y, 0.5f, 0.05f);
}

TEST_F(BodyWorldTest, RestingOnTheGroundBeginsOneCollisionUntilLiftedOff) {
    add_ground(world);
    const BodyId box = add_box({0, 2, 0}, 2);
    run(steps(4.0f));
    EXPECT_EQ(count(Kind::collide, ground_key, 2), 1);

    // Lifting the cube to y 3 ends the contact; the second landing then counts as a new collision,
    // which makes 2 in the whole log.
    world.set_body_pose(box, {{0, 3, 0}, {1, 0, 0, 0}});
    run(steps(3.0f));
    EXPECT_EQ(count(Kind::collide, ground_key, 2), 2);
    EXPECT_EQ(count(Kind::enter) + count(Kind::leave), 0); // solids never enter or leave
}

TEST_F(BodyWorldTest, TriggerSeesOnlyTheLayersOfItsMask) {
    add_trigger({0, 5, 0}, {6, 0.5f, 3}, 1, {}, /*mask*/ 0b10);
    // Both cubes fall within the zone's width and their layers decide: 0b01 & 0b10 is 0 and goes
    // unseen, 0b10 & 0b10 is not.
    add_box({-2, 10, 0}, 2, /*layers*/ 0b01);
    add_box({2, 10, 0}, 3, /*layers*/ 0b10);
    run(steps(3.0f));

    EXPECT_EQ(count(Kind::enter, 1, 2), 0);
    EXPECT_EQ(count(Kind::enter, 1, 3), 1);
    EXPECT_EQ(count(Kind::leave, 1, 3), 1);
}

TEST_F(BodyWorldTest, ChangedFilterTakesEffectAtTheNextStep) {
    ColliderId box_collider;
    add_trigger({0, 0, 0}, {3, 3, 3}, 1, {}, 0b01);
    BodyDesc still;
    still.type = BodyType::kinematic;
    // The box sits inside the zone from the first step and never moves, so the filter change alone
    // has to bring about the enter event.
    const BodyId box = world.add_body(still, {});
    ColliderDesc d;
    d.shape = Shape::box(glm::vec3(0.5f));
    d.key = 2;
    d.layers = 0b10;
    box_collider = world.add_collider(d, box);
    run(5);
    EXPECT_EQ(count(Kind::enter), 0);

    world.set_collider_filter(box_collider, 0b01, all_layers);
    run(5);
    EXPECT_EQ(count(Kind::enter, 1, 2), 1);
}

TEST_F(BodyWorldTest, TriggersNeverSeeOtherTriggers) {
    BodyDesc carrier;
    carrier.type = BodyType::kinematic;
    const BodyId body = world.add_body(carrier, {{-10, 0, 0}, {1, 0, 0, 0}});
    add_trigger({0, 0, 0}, glm::vec3(1.0f), 1, body);
    add_trigger({0, 0, 0}, glm::vec3(2.0f), 2);
    // The carried zone passes from x = -10 to 10, right through the other, and overlaps it while
    // its centre is within 3 m of 0.
    for (int i = 0; i <= 40; ++i) {
        world.set_body_pose(body, {{-10.0f + 0.5f * static_cast<float>(i), 0, 0}, {1, 0, 0, 0}});
        run(1);
    }
    EXPECT_TRUE(log.empty());
}

TEST_F(BodyWorldTest, TriggerRidingOnAKinematicBodyFollowsIt) {
    add_ground(world);
    add_box({0, 0.5f, 0}, 2); // a cube resting where the carrier will pass
    BodyDesc carrier;
    carrier.type = BodyType::kinematic;
    const BodyId body = world.add_body(carrier, {{-20, 5, 0}, {1, 0, 0, 0}});
    // The zone hangs 4.5 m under its carrier and is turned with it.
    const ColliderId zone = add_trigger({0, -4.5f, 0}, {1, 1, 1}, 1, body);

    // -1 stands for not yet; the loop records the first step after which each event is in the log.
    int entered_at = -1, left_at = -1;
    for (int i = 0; i <= 80; ++i) {
        const float x = -20.0f + 0.5f * static_cast<float>(i);
        world.set_body_pose(body, {{x, 5, 0}, testing::yaw(90)});
        run(1);
        if (entered_at < 0 && count(Kind::enter, 1, 2) == 1) entered_at = i;
        if (left_at < 0 && count(Kind::leave, 1, 2) == 1) left_at = i;
    }
    EXPECT_EQ(count(Kind::enter, 1, 2), 1);
    EXPECT_EQ(count(Kind::leave, 1, 2), 1);
    // Zone and cube overlap while the carrier is within 1.5 m of x = 0: steps 37..43.
    EXPECT_NEAR(entered_at, 37, 1);
    EXPECT_NEAR(left_at, 44, 1);
    const Pose p = world.collider_world_pose(zone);
    EXPECT_NEAR(p.position.x, 20.0f, 1e-4f);
    EXPECT_NEAR(p.position.y, 0.5f, 1e-4f);
}

TEST_F(BodyWorldTest, TriggerOnADynamicBodyNeverSeesItsOwnBody) {
    const BodyId box = add_box({0, 10, 0}, 2);
    // This zone surrounds the cube and its mask takes all layers, so what keeps the cube out is
    // that both belong to one body. The zone with key 3 shows that the same cube is seen by
    // others.
    add_trigger({0, 0, 0}, glm::vec3(2.0f), 1, box);
    add_trigger({0, 5, 0}, {3, 0.5f, 3}, 3); // a zone the cube falls through
    run(steps(3.0f));
    EXPECT_EQ(count(Kind::enter, 1, 2), 0);
    EXPECT_EQ(count(Kind::enter, 3, 2), 1);
}

TEST_F(BodyWorldTest, RemovedCollidersLeaveSilently) {
    add_ground(world);
    ColliderId first_collider;
    const BodyId first_box = add_box({-1, 0.5f, 0}, 2, 1, &first_collider);
    add_box({1, 0.5f, 0}, 3);
    const BodyId third_box = add_box({0, 0.5f, 2}, 4);
    const ColliderId zone = add_trigger({0, 1, 0}, {4, 2, 4}, 1);
    run(5);
    ASSERT_EQ(count(Kind::enter), 3);

    // Taking a collider away is no movement out of the zone, so neither removal may give a leave
    // event.
    world.remove_collider(first_collider); // the object went inactive
    world.remove_body(third_box);          // the object was destroyed
    run(5);
    EXPECT_EQ(count(Kind::leave), 0);

    // Back again: a fresh collider enters again.
    ColliderDesc d;
    d.shape = Shape::box(glm::vec3(0.5f));
    d.key = 2;
    // The key is the old one but the collider is new, so a second enter is due although the body
    // never left.
    world.add_collider(d, first_box);
    run(5);
    EXPECT_EQ(count(Kind::enter, 1, 2), 2);

    world.remove_collider(zone); // the zone itself goes
    run(5);
    EXPECT_EQ(count(Kind::leave), 0);
}

TEST_F(BodyWorldTest, ChildCollidersOfABodyReportThemselves) {
    add_ground(world);
    // A long body of two cubes, keys 2 (left) and 3 (right), sliding to the right into a zone.
    const BodyId body = world.add_body({}, {{-6, 0.5f, 0}, {1, 0, 0, 0}});
    for (auto [x, key] : {std::pair{-1.0f, 2u}, std::pair{1.0f, 3u}}) {
        ColliderDesc d;
        d.shape = Shape::box(glm::vec3(0.5f));
        d.pose.position = {x, 0, 0};
        d.key = key;
        world.add_collider(d, body);
    }
    add_trigger({0, 1, 0}, {1, 1, 1}, 1); // spans x -1..1
    run(5);
    const int landed = static_cast<int>(log.size());
    EXPECT_EQ(count(Kind::collide, ground_key, 2), 1);
    EXPECT_EQ(count(Kind::collide, ground_key, 3), 1);

    // The right cube reaches the zone first (body past x = -2.5), then the left one (x = -0.5).
    world.set_body_pose(body, {{-2.2f, 0.5f, 0}, {1, 0, 0, 0}});
    run(1);
    // At body x = -2.2 the right cube spans -1.7 to -0.7 and reaches into the zone; the left one
    // ends at -2.7.
    EXPECT_EQ(count(Kind::enter, 1, 3), 1);
    EXPECT_EQ(count(Kind::enter, 1, 2), 0);
    world.set_body_pose(body, {{0.0f, 0.5f, 0}, {1, 0, 0, 0}});
    run(1);
    EXPECT_EQ(count(Kind::enter, 1, 2), 1);
    // The two enters are the sole additions since landing: moving the body along the ground starts
    // no new collision, and the right cube, now at 0.5 to 1.5, has not left.
    EXPECT_EQ(static_cast<int>(log.size()), landed + 2);
}

TEST_F(BodyWorldTest, ChildColliderKeepsItsOwnLayers) {
    const ColliderId ground = add_ground(world);
    // Both masks have to agree. The ground would take any layer, but the right cube's mask 0b10
    // does not hold the ground's 0b01, and that is enough to let it pass through.
    world.set_collider_filter(ground, 0b01, all_layers);
    // Two cubes side by side: the left one collides with the ground, the right one only sees
    // layer 0b10, which the ground is not on.
    const BodyId body = world.add_body({}, {{0, 2, 0}, {1, 0, 0, 0}});
    for (auto [x, mask] : {std::pair{-1.0f, all_layers}, std::pair{1.0f, 0b10u}}) {
        ColliderDesc d;
        d.shape = Shape::box(glm::vec3(0.5f));
        d.pose.position = {x, 0, 0};
        d.mask = mask;
        d.key = x < 0 ? 2 : 3;
        world.add_collider(d, body);
    }
    run(steps(4.0f));
    EXPECT_EQ(count(Kind::collide, ground_key, 2), 1);
    EXPECT_EQ(count(Kind::collide, ground_key, 3), 0);
    // Held up on one side only, the body tips over to the right and its right cube sinks in.
    const Pose p = world.body_pose(body);
    // (1, 0, 0) is the right cube's centre in the body's space. Resting on the ground it would be
    // at y 0.5, so below -0.2 it has clearly sunk.
    EXPECT_LT(p.apply({1, 0, 0}).y, -0.2f);
}

TEST_F(BodyWorldTest, KinematicBodyGoesWhereItIsPutAndPushes) {
    add_ground(world);
    const BodyId box = add_box({0, 0.5f, 0}, 2);
    BodyDesc pusher;
    pusher.type = BodyType::kinematic;
    const BodyId wall = world.add_body(pusher, {{-3, 1, 0}, {1, 0, 0, 0}});
    ColliderDesc d;
    d.shape = Shape::box({0.5f, 1, 2});
    d.key = 3;
    world.add_collider(d, wall);
    for (int i = 1; i <= 100; ++i) {
        world.set_body_pose(wall, {{-3.0f + 0.04f * static_cast<float>(i), 1, 0}, {1, 0, 0, 0}});
        run(1);
    }
    EXPECT_NEAR(world.body_pose(wall).position.x, 1.0f, 1e-5f);
    EXPECT_GT(world.body_pose(box).position.x, 1.3f); // pushed ahead of the wall's face
    // Both key orders are added, so the check does not depend on which solid the event names
    // first. The total of 1 also shows that a lasting push is one collision.
    EXPECT_EQ(count(Kind::collide, 3, 2) + count(Kind::collide, 2, 3), 1);
}

TEST_F(BodyWorldTest, StillThingsFireNothingAmongThemselves) {
    BodyDesc fixed;
    fixed.type = BodyType::fixed;
    const BodyId a = world.add_body(fixed, {});
    ColliderDesc d;
    d.shape = Shape::box(glm::vec3(1.0f));
    d.key = 2;
    world.add_collider(d, a);
    d.key = 3;
    world.add_collider(d); // a static collider on its own in the same place
    // The zone encloses both solids, and the solids overlap each other. A kinematic body in a zone
    // does fire, as the filter test shows; fixed bodies and static colliders do not.
    add_trigger({}, glm::vec3(2.0f), 1);
    run(10);
    EXPECT_TRUE(log.empty());
}

TEST_F(BodyWorldTest, EventsOfOneStepComeInAStableOrder) {
    auto run_world = [](bool reverse_adds) {
        BodyWorld w;
        ColliderDesc zone;
        zone.shape = Shape::box({10, 0.5f, 10});
        zone.pose.position = {0, 5, 0};
        zone.trigger = true;
        zone.key = 1;
        w.add_collider(zone);
        std::vector<std::uint64_t> keys{2, 3, 4, 5};
        // Reversing changes the order of creation alone: each key keeps its place at x = 2k - 7,
        // which gives -3, -1, 1 and 3, so the cubes never touch.
        if (reverse_adds) std::reverse(keys.begin(), keys.end());
        for (std::uint64_t k : keys) {
            const BodyId b =
                w.add_body({}, {{2.0f * static_cast<float>(k) - 7.0f, 10, 0}, {1, 0, 0, 0}});
            ColliderDesc d;
            d.shape = Shape::box(glm::vec3(0.5f));
            d.key = k;
            w.add_collider(d, b);
        }
        std::vector<std::uint64_t> order;
        for (int i = 0; i < steps(3.0f); ++i) {
            std::vector<PhysicsEvent> events;
            w.step(events);
            for (const PhysicsEvent& e : events)
                order.push_back(e.key_b);
        }
        return order;
    };
    // All four cubes cross the zone in the same steps; events follow the colliders' age.
    EXPECT_EQ(run_world(false), (std::vector<std::uint64_t>{2, 3, 4, 5, 2, 3, 4, 5}));
    // Four enters come first, then four leaves. That the reversed world gives 5, 4, 3, 2 rules out
    // an order by key or by position.
    EXPECT_EQ(run_world(true), (std::vector<std::uint64_t>{5, 4, 3, 2, 5, 4, 3, 2}));
}

TEST_F(BodyWorldTest, ShapesOfEveryKindLandOnTheGround) {
    add_ground(world);
    struct Case {
        Shape shape;
        float rest_height;
    };
    const std::vector<Case> cases{
        {Shape::box({0.5f, 0.25f, 0.5f}), 0.25f},
        {Shape::sphere(0.4f), 0.4f},
        {Shape::capsule(0.3f, 2.0f, 0), 0.3f}, // lying along x
    };
    std::vector<BodyId> bodies;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        BodyDesc desc;
        // Free to turn, a shape could settle on another side; frozen, it rests at half its height:
        // 0.25 for the box, the radius for sphere and capsule.
        desc.freeze_rotation = true;
        bodies.push_back(
            world.add_body(desc, {{4.0f * static_cast<float>(i), 2, 0}, {1, 0, 0, 0}}));
        ColliderDesc d;
        d.shape = cases[i].shape;
        world.add_collider(d, bodies.back());
    }
    run(steps(3.0f));
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(world.body_pose(bodies[i]).position.y, cases[i].rest_height, 0.03f);
    }
}

TEST_F(BodyWorldTest, ShapesSlideAcrossMeshEdgesWithoutBeingKicked) {
    ColliderDesc g;
    g.shape = Shape::triangles(testing::grid_mesh(40, 2.0f));
    g.key = ground_key;
    world.add_collider(g);
    const std::vector<std::pair<Shape, float>> shapes{
        {Shape::box({0.5f, 0.25f, 0.5f}), 0.25f},
        {Shape::sphere(0.3f), 0.3f},
        {Shape::capsule(0.3f, 1.5f, 0), 0.3f},
    };
    std::vector<BodyId> bodies;
    for (std::size_t i = 0; i < shapes.size(); ++i) {
        BodyDesc desc;
        // Without friction the shapes keep their speed, so a loss of distance or a jump comes from
        // the mesh edges.
        desc.friction = 0.0f;
        // The lanes lie at z -9.7, 0.3 and 10.3, and the shapes are given the same sideways 2 m/s,
        // so they do not meet.
        const float z = -10.0f + 10.0f * static_cast<float>(i) + 0.3f;
        bodies.push_back(world.add_body(desc, {{-30, shapes[i].second, z}, {1, 0, 0, 0}}));
        ColliderDesc d;
        d.shape = shapes[i].first;
        world.add_collider(d, bodies.back());
    }
    run(steps(0.5f));
    for (BodyId b : bodies)
        world.set_linear_velocity(b, {20, 0, 2});
    // The peak is tracked after each step, because a short kick would be over by the end of the
    // run.
    std::vector<float> fastest_up(bodies.size(), 0.0f);
    for (int i = 0; i < steps(2.5f); ++i) {
        run(1);
        for (std::size_t j = 0; j < bodies.size(); ++j)
            fastest_up[j] = std::max(fastest_up[j], world.linear_velocity(bodies[j]).y);
    }
    for (std::size_t j = 0; j < bodies.size(); ++j) {
        SCOPED_TRACE(j);
        // Over 25 triangle edges at 20 m/s, never thrown up. Measured: 0.1 m/s at most; 0.25
        // for the box with one contact per triangle, 1.4 to 5 with unsmoothed edges.
        EXPECT_LT(fastest_up[j], 0.2f);
        EXPECT_GT(world.body_pose(bodies[j]).position.x, 15.0f);
        EXPECT_NEAR(world.body_pose(bodies[j]).position.y, shapes[j].second, 0.03f);
    }
}

TEST_F(BodyWorldTest, SlidingShapesBeginOneCollisionEach) {
    add_ground(world, 0.0f, 50.0f);
    // Bullet leaves a sliding sphere alternately 0.1 mm above and 0.2 mm inside the ground.
    const std::vector<Shape> shapes{Shape::box(glm::vec3(0.5f)), Shape::sphere(0.3f),
                                    Shape::capsule(0.3f, 1.5f, 0)};
    std::vector<BodyId> bodies;
    for (std::size_t i = 0; i < shapes.size(); ++i) {
        BodyDesc desc;
        desc.friction = 0.0f;
        bodies.push_back(
            world.add_body(desc, {{-20, 1.0f, 3.0f * static_cast<float>(i)}, {1, 0, 0, 0}}));
        ColliderDesc d;
        d.shape = shapes[i];
        d.key = 2 + i;
        world.add_collider(d, bodies.back());
    }
    // The shapes land first. The single collision of the landing must then last through the 30 m
    // slide, even while contact flickers.
    run(steps(1.0f));
    for (BodyId b : bodies)
        world.set_linear_velocity(b, {10, 0, 0});
    run(steps(3.0f));
    for (std::size_t i = 0; i < shapes.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(count(Kind::collide, ground_key, 2 + i), 1);
    }
}

TEST_F(BodyWorldTest, RejectsShapesThatCannotWork) {
    const BodyId body = world.add_body({}, {});
    // The collider goes on no body, and so is static, unless a case passes one.
    auto bad = [&](Shape s, BodyId on = {}) {
        ColliderDesc d;
        d.shape = std::move(s);
        EXPECT_THROW(world.add_collider(d, on), ConfigError);
    };
    bad(Shape::box({1, 0, 1}));
    bad(Shape::sphere(-1));
    bad(Shape::capsule(0.5f, 2, 3));
    bad(Shape::triangles(nullptr));
    auto broken = std::make_shared<CollisionMesh>();
    broken->vertices = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
    // Three vertices allow indexes 0 to 2, so 3 points past the end.
    broken->indices = {0, 1, 3};
    bad(Shape::triangles(broken));
    bad(Shape::triangles(testing::grid_mesh(2, 1.0f)), body); // meshes are static only
    BodyDesc massless;
    massless.mass = 0.0f;
    EXPECT_THROW(world.add_body(massless, {}), ConfigError);
    EXPECT_EQ(world.collider_count(), 0u);
}

TEST_F(BodyWorldTest, StaleHandlesAreRefusedAndClearEmptiesTheWorld) {
    add_ground(world);
    const BodyId box = add_box({0, 3, 0}, 2);
    world.remove_body(box);
    EXPECT_FALSE(world.has_body(box));
    EXPECT_THROW(world.body_pose(box), ConfigError);
    // Place and key are the same as before, so the handle alone tells the new cube from the
    // removed one.
    const BodyId next = add_box({0, 3, 0}, 2);
    EXPECT_NE(next, box); // handles are never reused

    world.clear();
    EXPECT_EQ(world.body_count(), 0u);
    EXPECT_EQ(world.collider_count(), 0u);
    run(5);
    EXPECT_TRUE(log.empty());
}

} // namespace
} // namespace tarmac

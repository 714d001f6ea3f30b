/*
 * Feeds a contact tracker lists of contact points, one list per physics step, and compares the
 * events it reports, written out as text. The tracker remembers pairs from step to step, so two
 * runs on the same tracker continue one history, though the step numbers in the text start again
 * at 0.
 */
#include "platform/physics/contact_tracker.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarmac {
namespace {

// Colliders 1 to 3 are solids, 7 and 8 triggers; each one's key is its handle times ten.
ContactSide side(std::uint32_t id) {
    // Handle 7 gives a trigger with key 70; as key and handle differ, mixing them up would show.
    return {ColliderId{id}, id >= 7, std::uint64_t{id} * 10};
}

// A distance of zero or less is touching; above zero is a gap.
struct Point {
    std::uint32_t a, b;
    float distance;
};
using Step = std::vector<Point>;

// Every event of a run of steps, one line each: "STEP KIND A B", A and B as keys over ten.
std::string run(ContactTracker& tracker, const std::vector<Step>& steps) {
    std::string out;
    for (std::size_t n = 0; n < steps.size(); ++n) {
        for (const Point& p : steps[n])
            tracker.touch(side(p.a), side(p.b), p.distance);
        std::vector<PhysicsEvent> events;
        // A step without points is finished too: that is how the tracker learns that a pair has
        // parted.
        tracker.finish_step(events);
        for (const PhysicsEvent& e : events) {
            const char* kind = e.kind == PhysicsEvent::Kind::enter   ? "enter"
                               : e.kind == PhysicsEvent::Kind::leave ? "leave"
                                                                     : "collide";
            // When the tracker swaps a pair to name the trigger first, the keys have to move with
            // the handles.
            EXPECT_EQ(e.key_a, std::uint64_t{e.a.value} * 10);
            EXPECT_EQ(e.key_b, std::uint64_t{e.b.value} * 10);
            out += std::to_string(n) + " " + kind + " " + std::to_string(e.a.value) + " " +
                   std::to_string(e.b.value) + "\n";
        }
    }
    return out;
}

TEST(ContactTrackerTest, StepsOfContactPointsMakeOneEventPerCrossing) {
    struct Case {
        const char* name;
        std::vector<Step> steps;
        const char* events;
    };
    // Triggers have no grace: a pair last touched in step 2 leaves in step 3. Solid pairs report
    // no leave, and their grace is three steps: after two empty steps a touch is still the old
    // collision, after three it is a new one.
    const std::vector<Case> cases = {
        {"a trigger pair enters once and leaves at once",
         {{}, {{1, 7, -0.1f}}, {{1, 7, -0.2f}}, {}, {}},
         "1 enter 7 1\n3 leave 7 1\n"},
        {"the trigger is named first whatever the handles' order",
         {{{7, 1, -0.1f}}, {{1, 7, 0.0f}}, {}},
         "0 enter 7 1\n2 leave 7 1\n"},
        {"a point short of touching starts nothing", {{{1, 2, 0.05f}}, {{1, 2, 0.01f}}}, ""},
        {"once touching, a point above zero keeps the pair",
         {{{1, 2, -0.01f}}, {{1, 2, 0.02f}}, {{1, 2, -0.01f}}, {{1, 2, 0.03f}}},
         "0 collide 1 2\n"},
        {"the closest point of a pair decides",
         {{{1, 2, 0.3f}, {1, 2, -0.01f}, {1, 2, 0.2f}}},
         "0 collide 1 2\n"},
        {"a solid pair lost for fewer steps than the grace is the same collision",
         {{{1, 2, 0.0f}}, {}, {}, {{1, 2, 0.0f}}, {}, {{2, 1, -0.1f}}},
         "0 collide 1 2\n"},
        {"a solid pair apart for the whole grace collides anew",
         {{{1, 2, 0.0f}}, {}, {}, {}, {{1, 2, 0.0f}}},
         "0 collide 1 2\n4 collide 1 2\n"},
        {"a solid pair coming back above zero after the grace is no new collision",
         {{{1, 2, 0.0f}}, {}, {}, {}, {{1, 2, 0.1f}}},
         "0 collide 1 2\n"},
        {"leaves, then enters, then collisions, each by handles",
         {{{1, 8, -0.1f}, {2, 7, -0.1f}},
          {{3, 2, -0.1f}, {1, 2, -0.1f}, {8, 3, -0.1f}, {2, 7, -0.1f}}},
         "0 enter 7 2\n0 enter 8 1\n1 leave 8 1\n1 enter 8 3\n1 collide 1 2\n1 collide 2 3\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh tracker for each case, or pairs still touching at the end of one would carry
        // over into the next.
        ContactTracker tracker;
        EXPECT_EQ(run(tracker, c.steps), c.events);
    }
}

TEST(ContactTrackerTest, ForgottenAndClearedPairsEndWithoutALeave) {
    ContactTracker tracker;
    EXPECT_EQ(run(tracker, {{{1, 7, -0.1f}, {2, 7, -0.1f}, {1, 2, -0.1f}}}),
              "0 enter 7 1\n0 enter 7 2\n0 collide 1 2\n");
    EXPECT_EQ(tracker.pair_count(), 3u);
    // Drops both pairs of collider 1, with 7 and with 2, and leaves only 2 with 7.
    tracker.forget(ColliderId{1});
    EXPECT_EQ(tracker.pair_count(), 1u);
    // Collider 7's pair with 2 is still there and leaves as usual.
    EXPECT_EQ(run(tracker, {{}}), "0 leave 7 2\n");

    // Only one step has passed since this pair last touched, well within the grace, so it collides
    // anew only because it was forgotten.
    EXPECT_EQ(run(tracker, {{{1, 2, -0.1f}}}), "0 collide 1 2\n");
    tracker.clear();
    EXPECT_EQ(tracker.pair_count(), 0u);
    // The empty step reports nothing, and the touch after it counts as new although the grace
    // would still have covered it.
    EXPECT_EQ(run(tracker, {{}, {{1, 2, -0.1f}}}), "1 collide 1 2\n");
}

} // namespace
} // namespace tarmac

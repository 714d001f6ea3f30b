// The position gates riding with an opponent: each count needs a lead of about a car length,
// drawing level and dropping back counts nothing, and far from the player they wait out of
// reach.
#include "race/position_gates.hpp"
#include "tracks/gate_follower.hpp"
#include "track_fixture.hpp"

#include <gmock/gmock.h>

#include <cmath>

namespace tarmac {
namespace {

using testing::TrackFixture;

class GateFollowing : public TrackFixture {
  protected:
    // The player's car at the start point (3 m left of the centre line at the start line) and
    // an opponent: a plain object the test moves along the first straight, whose pair of gates
    // meets the player's nose only.
    void SetUp() override {
        open_level(R"(,
            {"id": 30, "name": "Opponent1", "tag": "Opponent", "position": [3, 0.5, -30]},
            {"name": "Pair1", "components": [{"type": "GateFollower", "opponent": {"ref": 30},
                 "up": {"ref": 31}, "down": {"ref": 32}}], "children": [
                {"id": 31, "name": "GateUp1", "components": [
                    {"type": "BoxCollider", "size": [20, 4, 0.5], "isTrigger": true, "mask": 8},
                    {"type": "incriseposthi", "Incri": {"ref": 31}, "decri": {"ref": 32}}]},
                {"id": 32, "name": "GateDown1", "active": false, "components": [
                    {"type": "BoxCollider", "size": [20, 4, 0.5], "isTrigger": true, "mask": 8},
                    {"type": "dicposthi", "Incri": {"ref": 31}, "decri": {"ref": 32}}]}]})");
        auto* setup = engine_->scene().find("RaceSetup")->get_component<Gamemanegar>();
        setup->add_opponent(object("Opponent1"));
        ticks(50); // the car settles on its wheels
    }

    // The opponent `lead` metres ahead of the player's car along the lap.
    void put_opponent(float lead) {
        const float player = track().cars()[0].place.distance;
        const Waypoints::Frame f = track().waypoints().at(player + lead);
        object("Opponent1").transform().set_position(f.position + 3.0f * f.right +
                                                     glm::vec3(0, 0.5f, 0));
    }
    int place() { return object("Car(Clone)").get_component<KartLap>()->posIndex; }

    // Moves the opponent from one lead to another 5 cm a tick; the leads at which the place
    // changed, with the new place.
    std::vector<std::pair<float, int>> sweep(float from, float to) {
        std::vector<std::pair<float, int>> changes;
        int before = place();
        const float step = to > from ? 0.05f : -0.05f;
        for (float lead = from; (to - lead) * step > 0; lead += step) {
            put_opponent(lead);
            ticks(1);
            if (place() != before) changes.emplace_back(lead, before = place());
        }
        return changes;
    }
};

TEST_F(GateFollowing, APassCountsOnlyWithALeadOfAboutACarLength) {
    ASSERT_EQ(place(), 1);
    // Coming from behind and drawing level, then dropping back: nothing.
    EXPECT_TRUE(sweep(-20.0f, 1.5f).empty());
    EXPECT_TRUE(sweep(1.5f, -20.0f).empty());
    // Going by: one place lost, once the opponent leads by about a car length.
    const auto by = sweep(-20.0f, 20.0f);
    ASSERT_EQ(by.size(), 1u);
    EXPECT_EQ(by[0].second, 2);
    EXPECT_GT(by[0].first, 4.5f);
    EXPECT_LT(by[0].first, 5.8f);
    // The player passing back: the place regained once ahead by about a car length.
    const auto back = sweep(20.0f, -20.0f);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].second, 1);
    EXPECT_LT(back[0].first, -4.3f);
    EXPECT_GT(back[0].first, -5.5f);
}

TEST_F(GateFollowing, GatesStandAcrossTheRoadAtTheOpponentAndWaitBelowWhenFar) {
    put_opponent(20.0f);
    ticks(1);
    const Waypoints& wp = track().waypoints();
    const float opponent = track().car(object("Opponent1"))->place.distance;
    const Waypoints::Place up = wp.locate(object("GateUp1").transform().position());
    EXPECT_NEAR(wp.ahead(opponent, up.distance), -1.5f, 0.1f);
    EXPECT_NEAR(up.offset, 0.0f, 0.05f);
    EXPECT_NEAR(object("GateUp1").transform().position().y, 2.0f, 0.01f);
    // Turned with the road: along the start straight its slab lies across z.
    EXPECT_NEAR(object("GateUp1").transform().forward().z, 1.0f, 1e-3f);
    // Far away (more than the follower's reach), both wait out of reach, and stay put.
    put_opponent(150.0f);
    ticks(1);
    const glm::vec3 parked = object("GateUp1").transform().position();
    EXPECT_LT(parked.y, -50.0f);
    put_opponent(160.0f);
    ticks(1);
    EXPECT_EQ(object("GateUp1").transform().position(), parked);
    EXPECT_LT(object("GateDown1").transform().position().y, -50.0f);
    EXPECT_TRUE(errors().empty()) << errors().front();
}

} // namespace
} // namespace tarmac

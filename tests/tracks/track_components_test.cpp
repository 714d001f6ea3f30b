// The track in a scene: what it builds, what it refuses, the barriers holding a car, and the
// opponents' driver putting a lost car back.
#include "platform/physics/car_controller.hpp"
#include "platform/physics/colliders.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "track_fixture.hpp"
#include "tracks/opponent_driver.hpp"

#include <gmock/gmock.h>

#include <cmath>

namespace tarmac {
namespace {

using testing::TrackFixture;

// Holds the gas down with a fixed steer, every physics tick.
class FlatOut : public Component {
  public:
    static void describe(Schema<FlatOut>& s) { s.field("steer", &FlatOut::steer); }
    float steer = 0.0f;
    void physics_tick() override {
        if (auto* car = game_object().get_component<CarPhysics>()) car->drive({steer, 1, 1, 0});
    }
};

class TrackScene : public TrackFixture {
  protected:
    TrackScene() {
        registry.add<FlatOut>("FlatOut");
        write("templates/test_opponent.json", R"({"name": "Opponent", "tag": "Opponent",
          "components": [{"type": "CarController"},
            {"type": "BoxCollider", "size": [1.7, 0.6, 3.8], "center": [0, 0.2, 0]},
            {"type": "OpponentDriver"}]})");
    }
    const RacingCar& racing(const std::string& name) { return *track().car(object(name)); }
};

TEST_F(TrackScene, BuildsItsPiecesAndACarStandsOnTheRoad) {
    open_level();
    ticks(100);
    for (const char* piece : {"Road", "Markings", "Verges", "Barriers", "Ground"}) {
        SCOPED_TRACE(piece);
        GameObject& o = object(piece);
        EXPECT_TRUE(o.active_in_hierarchy());
        ASSERT_NE(o.get_component<MeshRenderer>()->generated(), nullptr);
    }
    const RacingCar& car = racing("Car(Clone)");
    EXPECT_TRUE(car.player);
    EXPECT_NEAR(car.place.offset, -3.0f, 0.05f);
    EXPECT_NEAR(car.position.y, 0.52f, 0.1f); // on its wheels on the road
    EXPECT_NEAR(car.travelled, 0.0f, 0.1f);
    EXPECT_TRUE(errors().empty()) << errors().front();
}

TEST_F(TrackScene, ACentreLineItCannotUseIsReportedAndNothingIsBuilt) {
    open(0, R"({"objects": [
        {"id": 11, "name": "Road", "active": false, "components": [{"type": "MeshRenderer", "mesh": "generated"}]},
        {"name": "Track", "components": [{"type": "Track", "points": [[0, 0, 0], [0, 0, 10]],
            "widths": [12, 12], "road": {"ref": 11}}]}]})");
    ticks(5);
    EXPECT_THAT(errors(), ::testing::ElementsAre(
                              "error: Track.awake on \"Track\": a circuit needs at least 3 "
                              "centre-line points, not 2"));
    EXPECT_FALSE(object("Road").active_self());
    EXPECT_FALSE(track().built());
}

TEST_F(TrackScene, TheBarriersHoldACarDrivenIntoThemFlatOut) {
    open_level();
    object("Car(Clone)").add_component<FlatOut>().steer = 0.25f;
    float widest = 0.0f, highest = 0.0f;
    for (int i = 0; i < 500; ++i) { // 10 s: into the right-hand barrier and along it
        ticks(1);
        const RacingCar& car = racing("Car(Clone)");
        widest = std::max(widest, std::abs(car.place.offset));
        highest = std::max(highest, car.position.y);
    }
    // The car's side stays inside the barriers' faces; it never climbs them.
    EXPECT_GT(widest, width / 2 + 1.0f); // it did reach the verge and the barrier
    EXPECT_LT(widest, track().barrier_offset(0) - 0.8f);
    EXPECT_LT(highest, 1.5f);
}

TEST_F(TrackScene, AnOpponentOnItsRoofIsPutBackUprightAtRestOnTheCentreLine) {
    open_level(R"(, {"name": "Opponent1", "template": "test_opponent", "position": [3, 1, 60]})");
    ticks(100);
    GameObject& opponent = object("Opponent1");
    auto& driver = *opponent.get_component<OpponentDriver>();
    ASSERT_GT(racing("Opponent1").speed, 5.0f); // racing
    opponent.transform().set_rotation(glm::angleAxis(glm::radians(180.0f), glm::vec3(0, 0, 1)));
    ticks(60);
    EXPECT_EQ(driver.resets(), 1);
    ticks(10);
    const RacingCar& back = racing("Opponent1");
    EXPECT_GT(back.up.y, 0.99f);
    EXPECT_LT(std::abs(back.place.offset), 0.3f);
    EXPECT_LT(std::abs(back.speed), 2.0f);
    EXPECT_TRUE(errors().empty()) << errors().front();
}

TEST_F(TrackScene, AnOpponentOverTheBarrierIsPutBackClearOfOtherCars) {
    // The player's car stands on the centre line at 100 m; the opponent flies out beside it.
    open_level(R"(, {"name": "Opponent1", "template": "test_opponent", "position": [3, 1, 60]})",
               "[0, 1, 100]");
    ticks(150);
    GameObject& opponent = object("Opponent1");
    opponent.transform().set_position({40.0f, 1.0f, 100.0f});
    ticks(2);
    EXPECT_EQ(opponent.get_component<OpponentDriver>()->resets(), 1);
    EXPECT_GE(glm::distance(opponent.transform().position(),
                            object("Car(Clone)").transform().position()),
              OpponentDriver::reset_clearance);
    EXPECT_LT(std::abs(racing("Opponent1").place.offset), 0.5f);
}

TEST_F(TrackScene, AnOpponentGettingNowhereReversesOutAndIsPutBackAfterThreeSeconds) {
    // A wall across the road 40 m ahead of it.
    open_level(R"(, {"name": "Opponent1", "template": "test_opponent", "position": [0, 1, 60]},
        {"name": "Wall", "position": [0, 1, 100], "components": [{"type": "BoxCollider", "size": [30, 2, 1]}]})");
    auto& driver = *object("Opponent1").get_component<OpponentDriver>();
    bool reversed = false;
    for (int i = 0; i < 600 && driver.resets() == 0; ++i) {
        ticks(1);
        reversed = reversed || racing("Opponent1").speed < -0.5f;
    }
    EXPECT_TRUE(reversed);
    EXPECT_EQ(driver.resets(), 1);
    EXPECT_LT(racing("Opponent1").place.distance, 100.0f);
}

} // namespace
} // namespace tarmac

/*
 * Checks that the HUD shows the car's speed and gear, the distance and the wallet. A stub car
 * stands in for the physics, so a test sets speed and gear directly, while position and coins are
 * set through the transform and the preference store. After open_hud() the pattern is the same
 * throughout: change a source, run a frame, then read the label texts or the needle's rotation.
 * The HUD components poll their sources, so no notification is needed in between.
 */
#include "driving/analogue_speed_behaviour.hpp"
#include "driving/coin.hpp"
#include "driving/score.hpp"
#include "game/register_components.hpp"
#include "platform/ui/register_components.hpp"

#include "support/engine_fixture.hpp"

#include <cmath>

using namespace tarmac;
using namespace tarmac::testing;

namespace {

// A car physics controller whose speed and gear a test sets.
class StubCar : public CarPhysics {
  public:
    // Describes no fields, so speed and gear are not scene data and tests set them through the
    // members.
    static void describe(Schema<StubCar>&) {}
    void drive(const DriveInput&) override {}
    float current_speed_mph() const override { return speed; }
    int current_gear() const override { return gear; }
    void reset(glm::vec3, glm::quat) override {}
    float speed = 0.0f;
    int gear = 0;
};

// The level HUD: the speedometer with its needle on a tilted dial, the distance and the wallet.
class Readouts : public EngineFixture {
  protected:
    Readouts() {
        register_ui_components(registry);
        register_game_components(registry);
        registry.add<StubCar>("StubCar");
        make_engine();
    }

    // The tag decides whether the speedometer finds the car. The distance readout refers to the
    // same object by id, so it keeps working under another tag. The text "scene" marks labels that
    // nothing has written to yet.
    void open_hud(const std::string& car_tag = "Player") {
        open(0, R"({"objects": [
          {"id": 7, "name": "Car", "tag": ")" +
                    car_tag + R"(", "components": [{"type": "StubCar"}]},
          {"name": "Dial", "rotation": [0, 0, 45], "children": [{"id": 2, "name": "Needle"}]},
          {"id": 3, "name": "Speed", "components": [{"type": "Label", "text": "scene"}]},
          {"id": 4, "name": "Gear", "components": [{"type": "Label", "text": "scene"}]},
          {"id": 5, "name": "Distance", "components": [{"type": "Label"}]},
          {"id": 6, "name": "Wallet", "components": [{"type": "Label"}]},
          {"name": "Hud", "components": [
            {"type": "AnalogueSpeedBehaviour", "neddel": {"ref": 2}, "Text": {"ref": 3}, "gearnum": {"ref": 4}},
            {"type": "score", "player": {"ref": 7}, "scoretext": {"ref": 5}},
            {"type": "Coin", "cointext": {"ref": 6}}]}]})");
    }

    StubCar& car() { return *engine_->scene().find("Car")->get_component<StubCar>(); }
    std::string text(const char* name) {
        return engine_->scene().find(name)->get_component<Label>()->text;
    }
    glm::quat needle() { return engine_->scene().find("Needle")->transform().rotation(); }
};

TEST_F(Readouts, TheSpeedometerShowsTheSpeedGearAndNeedle) {
    struct Case {
        float mph;
        int gear;
        const char* speed;
        const char* gear_text;
        float z; // the needle's world roll
    };
    // The needle starts at 113 degrees and falls by 1.01 per mph: at 150 mph, 113 - 151.5 = -38.5.
    // The gear label is the gear index plus one, so index 2 reads "3".
    const std::vector<Case> cases = {
        {0, 0, "0", "1", 113},     // at rest in first gear
        {8, 0, "8", "1", 104.92f}, // reversing reads the speed, never negative
        {99.49f, 2, "99", "3", 12.5151f},
        {99.5f, 2, "100", "3", 12.505f}, // halves round up
        {150, 3, "150", "4", -38.5f},
        {300, 4, "300", "5", -190},
        {310, 4, "310", "5", -200.1f}, // nothing stops the needle past 300
    };
    open_hud();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mph);
        car().speed = c.mph;
        car().gear = c.gear;
        frames(1);
        EXPECT_EQ(text("Speed"), c.speed);
        EXPECT_EQ(text("Gear"), c.gear_text);
        // The whole world rotation is replaced: the dial's own tilt is not added.
        const glm::vec3 angles = euler_from_quat(needle());
        // Angles read from a quaternion are compared in the range 0 to 360, so the expected value
        // is brought there first: -38.5 becomes 321.5 and -200.1 becomes 159.9, while 113 stays
        // 113.
        EXPECT_NEAR(angles.z, std::fmod(c.z + 360.0f, 360.0f), 2e-3f);
        // The half-turn shift puts 0 and 360 on the same value: 359.9995 becomes 179.9995, which
        // is near 180, where a direct comparison with 0 would fail.
        EXPECT_NEAR(std::fmod(angles.x + 180.0f, 360.0f), 180.0f, 1e-3f); // 0 or 360
        EXPECT_NEAR(std::fmod(angles.y + 180.0f, 360.0f), 180.0f, 1e-3f);
    }
    EXPECT_TRUE(errors().empty());
}

TEST_F(Readouts, WithoutACarTheSpeedometerKeepsItsSceneValuesAndReportsEveryFrame) {
    open_hud("Untagged");
    frames(3);
    // Both labels keep their text because the lookup of the car fails before either is written.
    EXPECT_EQ(text("Speed"), "scene");
    EXPECT_EQ(text("Gear"), "scene");
    // One error per frame: the car is searched for again each time. The distance and wallet
    // readouts add none.
    ASSERT_EQ(errors().size(), 3u);
    EXPECT_NE(errors()[0].find("AnalogueSpeedBehaviour.frame_tick"), std::string::npos);
    EXPECT_NE(errors()[0].find("Player"), std::string::npos) << errors()[0];
}

TEST_F(Readouts, TheDistanceShowsAndLogsTheZOfItsObjectEveryFrame) {
    // Halves round away from zero, so 1234.5 shows 1235 and -2.5 shows -3.
    const std::vector<std::pair<float, const char*>> cases = {
        {1234.5f, "1235"}, {-2.5f, "-3"}, {0.4f, "0"}, {12.49f, "12"}};
    open_hud();
    for (const auto& [z, shown] : cases) {
        SCOPED_TRACE(z);
        engine_->scene().find("Car")->transform().set_position({3, 1, z});
        // Drops the output of earlier frames, since the comparison below takes the whole log:
        // exactly two lines for two frames, with the unrounded z and not the label's text.
        lines.clear();
        frames(2);
        EXPECT_EQ(text("Distance"), shown);
        EXPECT_EQ(lines, std::vector<std::string>(2, format_float(z)));
    }
}

TEST_F(Readouts, TheWalletShowsTheStoreWithinTheFrame) {
    // An empty optional stands for a store without the key, which must read like 0. A negative
    // amount is shown as it is.
    const std::vector<std::pair<std::optional<int>, const char*>> cases = {
        {std::nullopt, "$ 0"}, {0, "$ 0"}, {1250, "$ 1250"}, {-5, "$ -5"}};
    open_hud();
    for (const auto& [coins, shown] : cases) {
        // Needed for the case without a key, which would otherwise find the amount of an earlier
        // case.
        prefs.clear();
        if (coins) prefs.set_int("currency", *coins);
        frames(1);
        EXPECT_EQ(text("Wallet"), shown);
    }
}

} // namespace

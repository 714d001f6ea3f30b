/*
 * Checks how a race scene gets its car and its frame rate. The fixture writes three car templates,
 * and opening a level makes Gamemanegar read the stored "pointer", pick that entry of the
 * catalogue and place a clone at the start point. This happens while the scene opens, so a test
 * must set the preference before calling open(). Start steps and frame ticks need a frame to run,
 * which is why some values are checked both before and after frames(1).
 */
#include "driving/car_user_control.hpp"
#include "driving/lights.hpp"
#include "game/register_components.hpp"
#include "platform/ui/register_components.hpp"
#include "race/gamemanegar.hpp"
#include <optional>

#include "support/engine_fixture.hpp"
#include "support/recording_car.hpp"

#include <gmock/gmock.h>

using namespace tarmac;
using namespace tarmac::testing;

namespace {

class RaceSetup : public EngineFixture {
  protected:
    RaceSetup() {
        register_ui_components(registry);
        register_game_components(registry);
        registry.add<RecordingCar>("RecordingCar");
        make_engine();
        // The three templates differ in carName alone, which is how a test tells which one was
        // placed.
        for (const char* name : {"red", "green", "blue"})
            write(std::string("templates/") + name + ".json",
                  std::string(
                      R"({"name": "Car", "tag": "Player", "components": [{"type": "RecordingCar"},
                  {"type": "KartLap"}, {"type": "CarUserControl", "carName": ")") +
                      name + R"("}]})");
    }

    // A frame_rate of 0 leaves the "target" field out altogether, so the component falls back to
    // its own default.
    std::string level(const std::string& cars, const std::string& start_rotation = "[0, 0, 0]",
                      int frame_rate = 0) {
        return R"({"objects": [
          {"id": 1, "name": "Catalogue", "components": [{"type": "Vechicallist", "vechial": [)" +
               cars + R"(]}]},
          {"id": 2, "name": "Start", "position": [3, 0.5, -7], "rotation": )" +
               start_rotation + R"(},
          {"name": "Setup", "components": [{"type": "Gamemanegar", "list": {"ref": 1}, "StartPoinnt": {"ref": 2}}]},
          {"name": "Pace", "components": [{"type": "TargetFrameRate")" +
               (frame_rate ? ", \"target\": " + std::to_string(frame_rate) : std::string()) +
               R"(}]},
          {"name": "Ticker", "components": [{"type": "FixedButton"}]}]})";
    }

    const std::string three = R"({"template": "red"}, {"template": "green"}, {"template": "blue"})";

    // Null when no car was placed, so tests assert on it before using it.
    GameObject* placed() { return engine_->scene().find("Car(Clone)"); }
};

TEST_F(RaceSetup, TheStoredPointerPicksTheCar) {
    // No stored value acts like index 0 and gives "red"; index 2 gives the third entry, "blue".
    const std::vector<std::pair<std::optional<int>, std::string>> cases = {
        {std::nullopt, "red"}, {0, "red"}, {2, "blue"}};
    for (const auto& [pointer, name] : cases) {
        SCOPED_TRACE(name);
        // Removes the previous case's pointer, without which the case with no stored value would
        // not be tested.
        prefs.clear();
        if (pointer) prefs.set_int("pointer", *pointer);
        open(0, level(three));
        ASSERT_NE(placed(), nullptr);
        EXPECT_EQ(placed()->get_component<CarUserControl>()->carName, name);
        EXPECT_EQ(placed()->tag(), "Player");
        EXPECT_EQ(placed()->transform().parent(), nullptr);
        EXPECT_EQ(placed()->get_component<KartLap>()->posIndex, 0);
        frames(1);
        EXPECT_EQ(placed()->get_component<KartLap>()->posIndex, 1); // from its start step on
    }
}

// The start point is turned by 90 degrees so that copying its rotation would show. glm::quat takes
// w first, so (1, 0, 0, 0) is the identity.
TEST_F(RaceSetup, TheCarStandsAtTheStartPointWithNoRotation) {
    open(0, level(three, "[0, 90, 0]"));
    ASSERT_NE(placed(), nullptr);
    EXPECT_EQ(placed()->transform().position(), glm::vec3(3, 0.5f, -7));
    const glm::quat q = placed()->transform().rotation();
    EXPECT_EQ(q, glm::quat(1, 0, 0, 0));
}

TEST_F(RaceSetup, AnIndexOutsideTheCataloguePlacesNoCarAndTheLevelRuns) {
    // With three cars the valid indices are 0 to 2, so -1 and 3 are the nearest values outside on
    // each side.
    for (int pointer : {-1, 3, 99}) {
        SCOPED_TRACE(pointer);
        lines.clear();
        prefs.set_int("pointer", pointer);
        open(0, level(three));
        EXPECT_EQ(placed(), nullptr);
        ASSERT_EQ(errors().size(), 1u);
        EXPECT_EQ(errors()[0], "error: Gamemanegar.awake on \"Setup\": car index " +
                                   std::to_string(pointer) + " is outside the catalogue of 3 cars");
        frames(2);
        // A component on another object still gets its ticks, so the failed awake did not stop the
        // level.
        EXPECT_TRUE(engine_->scene().find("Ticker")->get_component<FixedButton>()->Pressed);
    }
    lines.clear();
    // Index 0 is normally valid, but an empty catalogue has no valid index at all.
    prefs.set_int("pointer", 0);
    open(0, level(""));
    EXPECT_EQ(placed(), nullptr);
    EXPECT_THAT(errors(),
                ::testing::ElementsAre(::testing::HasSubstr("outside the catalogue of 0 cars")));
}

TEST_F(RaceSetup, AMissingCatalogueOrStartPointPlacesNoCar) {
    // Both references are unset, yet one error is expected, since awake stops at the first.
    open(0, R"({"objects": [{"name": "Setup", "components": [{"type": "Gamemanegar"}]}]})");
    EXPECT_EQ(placed(), nullptr);
    EXPECT_THAT(errors(), ::testing::ElementsAre(
                              "error: Gamemanegar.awake on \"Setup\": reference is not set"));
}

TEST_F(RaceSetup, TheTargetFrameRateHoldsFromTheFirstFrameTick) {
    EXPECT_NE(engine_->target_frame_rate(), 60); // the engine starts elsewhere, so a change shows
    open(0, level(three, "[0, 0, 0]", 30));
    EXPECT_NE(engine_->target_frame_rate(), 30);
    frames(1);
    EXPECT_EQ(engine_->target_frame_rate(), 30);
    // Overwritten from outside to show that the component sets its target again on each frame tick
    // rather than once at the start.
    engine_->set_target_frame_rate(144);
    frames(1);
    EXPECT_EQ(engine_->target_frame_rate(), 30);
    open(0, level(three));
    frames(1);
    EXPECT_EQ(engine_->target_frame_rate(), 60); // the default
}

TEST_F(RaceSetup, ThePositionCountsBothWaysWithoutBounds) {
    open(0, level(three));
    frames(1);
    KartLap& lap = *placed()->get_component<KartLap>();
    // The start step has set the place to 1, so two steps down give 0 and then -1, and one step up
    // returns it to 0.
    lap.PositionDecrise();
    lap.PositionDecrise();
    EXPECT_EQ(lap.posIndex, -1);
    lap.PositionIvcrise();
    EXPECT_EQ(lap.posIndex, 0);
    std::vector<std::string> plain;
    for (const auto& l : lines)
        if (l.rfind("error: ", 0) != 0) plain.push_back(l);
    EXPECT_THAT(plain, ::testing::ElementsAre("De", "De", "In"));
}

} // namespace

// The race clock, on the engine's own delayed call and world clock.
#include "game/register_components.hpp"
#include "platform/ui/register_components.hpp"
#include "race/countdown.hpp"

#include "support/engine_fixture.hpp"

#include <gmock/gmock.h>

using namespace tarmac;
using namespace tarmac::testing;

namespace {

class Clock : public EngineFixture {
  protected:
    Clock() {
        register_ui_components(registry);
        register_game_components(registry);
        make_engine();
    }

    // A level with the clock, its label and the lose panel (shown, so that hiding it shows).
    // An empty `fields` gives the scene's defaults.
    void level(const std::string& fields = R"("LoseUI": {"ref": 1}, "timerUI": {"ref": 2})") {
        open(0, R"({"objects": [
          {"id": 1, "name": "LosePanel"},
          {"id": 2, "name": "Timer", "components": [{"type": "Label", "text": "untouched"}]},
          {"name": "Clock", "components": [{"type": "countdown", )" +
                    fields + R"(}]}]})");
        clock = engine_->scene().find("Clock")->get_component<countdown>();
    }
    std::string label() const {
        return engine_->scene().find("Timer")->get_component<Label>()->text;
    }
    bool lose_shown() const { return engine_->scene().find_any("LosePanel")->active_self(); }
    void seconds(double s) { frames(static_cast<int>(s * 60.0 + 0.5)); }

    countdown* clock = nullptr;
};

TEST(ClockText, MinutesAndSecondsWithoutHoursOrLeadingZeros) {
    const std::vector<std::pair<int, std::string>> cases = {
        {120, "2 : 0"}, {119, "1 : 59"}, {65, "1 : 5"},   {60, "1 : 0"},     {59, "0 : 59"},
        {1, "0 : 1"},   {3600, "0 : 0"}, {3661, "1 : 1"}, {3599, "59 : 59"}, {86399, "59 : 59"}};
    std::string text = "left over from before";
    for (const auto& [seconds, want] : cases) {
        clock_text(seconds, text);
        EXPECT_EQ(text, want) << seconds;
    }
}

TEST_F(Clock, TheFirstTickRunsBeforeTheFirstFrameTick) {
    struct Case {
        int start;
        std::string label;
    };
    // Entered frozen, as after a won race: a running first tick lets the world run.
    for (const Case& c : std::vector<Case>{{120, "2 : 0"},
                                           {65, "1 : 5"},
                                           {1, "0 : 1"},
                                           {3600, "0 : 0"},
                                           {3661, "1 : 1"},
                                           {0, "GameOver"},
                                           {-5, "GameOver"}}) {
        SCOPED_TRACE(c.start);
        engine_->set_time_scale(0.0f);
        level(R"("LoseUI": {"ref": 1}, "timerUI": {"ref": 2}, "countdowntimerstartvalue": )" +
              std::to_string(c.start));
        frames(1);
        EXPECT_EQ(label(), c.label);
        const bool running = c.start > 0;
        EXPECT_EQ(lose_shown(), !running);
        EXPECT_EQ(engine_->time_scale(), running ? 1.0f : 0.0f);
        EXPECT_EQ(clock->countdowntimerstartvalue, running ? c.start - 1 : c.start);
    }
    EXPECT_TRUE(errors().empty());
}

TEST_F(Clock, ItTicksOnceASecondOfWorldTimeAndStopsAtGameOver) {
    level();
    frames(1);
    EXPECT_EQ(clock->countdowntimerstartvalue, 119); // the default
    std::vector<std::string> seen{label()};
    for (int i = 0; i < 3 * 60; ++i) {
        frames(1);
        if (label() != seen.back()) seen.push_back(label());
    }
    EXPECT_THAT(seen, ::testing::ElementsAre("2 : 0", "1 : 59", "1 : 58", "1 : 57"));

    seconds(116); // 119 s after the start
    EXPECT_EQ(label(), "0 : 1");
    frames(59);
    EXPECT_EQ(label(), "0 : 1");
    EXPECT_EQ(engine_->time_scale(), 1.0f);
    frames(1); // 120 s
    EXPECT_EQ(label(), "GameOver");
    EXPECT_TRUE(lose_shown());
    EXPECT_EQ(engine_->time_scale(), 0.0f);

    // Nothing is scheduled after "GameOver": a running world does not see the clock again.
    engine_->scene().find_any("LosePanel")->set_active(false);
    engine_->set_time_scale(1.0f);
    seconds(5);
    EXPECT_FALSE(lose_shown());
    EXPECT_EQ(engine_->time_scale(), 1.0f);
    EXPECT_EQ(clock->countdowntimerstartvalue, 0);
}

TEST_F(Clock, APauseDelaysTheEndByItsLength) {
    level(R"("LoseUI": {"ref": 1}, "timerUI": {"ref": 2}, "countdowntimerstartvalue": 91)");
    frames(1);
    seconds(1.5); // 90 s left, half a second into it
    EXPECT_EQ(label(), "1 : 30");
    engine_->set_time_scale(0.0f);
    seconds(10);
    EXPECT_EQ(label(), "1 : 30"); // the label keeps its last value
    engine_->set_time_scale(1.0f);
    seconds(0.5);
    EXPECT_EQ(label(), "1 : 29"); // the rest of the second, then on
    seconds(89 - 1.0 / 60);
    EXPECT_EQ(label(), "0 : 1");
    frames(1);
    EXPECT_EQ(label(), "GameOver");
}

TEST_F(Clock, EachRunningTickHidesTheLosePanelAndLetsTheWorldRun) {
    level();
    frames(1);
    engine_->scene().find_any("LosePanel")->set_active(true); // shown by someone else
    seconds(0.5);
    EXPECT_TRUE(lose_shown());
    seconds(0.5);
    EXPECT_FALSE(lose_shown());
    EXPECT_EQ(engine_->time_scale(), 1.0f);
}

TEST_F(Clock, AMissingLabelStopsTheClockAMissingPanelDoesNot) {
    engine_->set_time_scale(0.0f);
    level(R"("LoseUI": {"ref": 1})");
    seconds(3);
    // Stopped before the decrement: nothing scheduled, one report, the world still frozen.
    EXPECT_THAT(errors(), ::testing::ElementsAre("error: countdown.start on \"Clock\": reference "
                                                 "is not set"));
    EXPECT_EQ(clock->countdowntimerstartvalue, 120);
    EXPECT_EQ(engine_->time_scale(), 0.0f);

    lines.clear();
    level(R"("timerUI": {"ref": 2})");
    frames(1);
    EXPECT_EQ(label(), "2 : 0");
    EXPECT_EQ(engine_->time_scale(), 0.0f); // stopped at the panel, before the scale
    EXPECT_EQ(errors().size(), 1u);
    engine_->set_time_scale(1.0f);
    seconds(2);
    EXPECT_EQ(label(), "1 : 58"); // the next ticks were scheduled all the same
    EXPECT_THAT(errors(),
                ::testing::ElementsAre(
                    "error: countdown.start on \"Clock\": reference is not set",
                    "error: countdown.countDownTimer on \"Clock\": reference is not set",
                    "error: countdown.countDownTimer on \"Clock\": reference is not set"));
}

TEST_F(Clock, NoButtonReachesTheTick) {
    write("scenes/1.json", R"({"objects": [
      {"id": 1, "name": "Clock", "components": [{"type": "countdown"}]},
      {"name": "Cheat", "components": [{"type": "Button", "onClick": [{"target": 1, "operation": "countdown.countDownTimer"}]}]}]})");
    EXPECT_FALSE(engine_->open_scene(1));
    EXPECT_THAT(lines, ::testing::Contains(
                           ::testing::HasSubstr("countdown has no operation \"countDownTimer\"")));
}

} // namespace

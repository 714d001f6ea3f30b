// The win screen: its prize and what each of its buttons pays and unlocks.
#include "game/register_components.hpp"
#include "platform/ui/register_components.hpp"
#include "race/winmenu_script.hpp"

#include "support/engine_fixture.hpp"

#include <gmock/gmock.h>

#include <algorithm>

using namespace tarmac;
using namespace tarmac::testing;

namespace {

// Opens a scene that holds the win panel, shows it as a won race would, calls its button
// operations by name, and then reads the store, the scene index and the log. The order matters:
// `panel`, then `win`, then `press`, because the prize is drawn in the first frame with the panel
// active. After a press, a test runs one more frame before it looks at the scene index. The store
// outlives a scene change, so payments from several races add up within one test.
const std::vector<std::string> flags = {"Level", "Level2", "Level3", "Level4", "Level5"};

class WinScreen : public EngineFixture {
  protected:
    WinScreen() {
        register_ui_components(registry);
        register_game_components(registry);
        make_engine(9);
        // Every index from 0 to 8 gets an empty scene, so the targets of the buttons, 0 and 1, can
        // be loaded.
        for (int i = 0; i < 9; ++i)
            write("scenes/" + std::to_string(i) + ".json", R"({"objects": []})");
    }

    // The win panel, hidden until the race is won, with its prize label.
    winmenuScript& panel(bool with_label = true) {
        // Without the label, the `text` reference is left out of the script's data, while the
        // Prize object itself stays in the scene.
        open(2, R"({"objects": [
          {"id": 1, "name": "Prize", "components": [{"type": "Label"}]},
          {"name": "WinPanel", "active": false, "components": [{"type": "winmenuScript")" +
                    std::string(with_label ? R"(, "text": {"ref": 1})" : "") + "}]}]}");
        // The panel is still inactive here, so the lookup has to reach inactive objects too.
        return *engine_->scene().find_any("WinPanel")->get_component<winmenuScript>();
    }
    // The frame runs with time stopped, so neither the prize draw nor the label update may depend
    // on game time passing.
    void win(winmenuScript& screen) {
        screen.game_object().set_active(true);
        engine_->set_time_scale(0.0f); // as the finish leaves it
        frames(1);
    }
    // Bypasses the Button and calls the operation with argument 0; the name must be one the class
    // has, as the lookup result is dereferenced unchecked.
    void press(winmenuScript& screen, const std::string& operation) {
        engine_->call(screen, *screen.class_info().op(operation), 0);
    }
    std::string prize_text() {
        return engine_->scene().find("Prize")->get_component<Label>()->text;
    }
};

TEST_F(WinScreen, ThePrizeIsDrawnOnceWhenThePanelFirstShows) {
    winmenuScript& screen = panel();
    frames(3);
    EXPECT_EQ(screen.coinwin, 0); // hidden: not drawn yet
    win(screen);
    const int prize = screen.coinwin;
    EXPECT_GE(prize, 100);
    EXPECT_LT(prize, 200);
    EXPECT_EQ(prize_text(), "$ " + std::to_string(prize));
    // Hiding and showing the panel again must not draw a second prize.
    screen.game_object().set_active(false);
    screen.game_object().set_active(true);
    frames(2);
    EXPECT_EQ(screen.coinwin, prize);

    screen.coinwin = 7; // the label follows the field every frame
    frames(1);
    EXPECT_EQ(prize_text(), "$ 7");
}

TEST_F(WinScreen, PrizesSpanOneHundredToOneHundredAndNinetyNine) {
    std::string objects;
    // With 100 equally likely prizes, the chance that 2000 draws miss a given one is 0.99^2000,
    // about 2 in a billion, so both ends of the range can be expected exactly.
    for (int i = 0; i < 2000; ++i)
        objects += std::string(i ? "," : "") +
                   R"({"name": "W", "components": [{"type": "winmenuScript"}]})";
    open(2, R"({"objects": [)" + objects + "]}");
    engine_->run_frame(0.0); // their start steps; the frame ticks report the missing labels
    std::vector<int> prizes;
    for (std::size_t i = 0; i < engine_->scene().size(); ++i)
        prizes.push_back(engine_->scene().at(i).get_component<winmenuScript>()->coinwin);
    EXPECT_EQ(*std::min_element(prizes.begin(), prizes.end()), 100);
    EXPECT_EQ(*std::max_element(prizes.begin(), prizes.end()), 199);
}

TEST_F(WinScreen, EachButtonOpensItsSceneUnlocksItsLevelAndPays) {
    struct Case {
        std::string operation, flag; // no flag: unlocks nothing
        int scene;
    };
    // The flag carries the first number of the operation, with 1 left off: after3open4 sets
    // "Level3", after1open2 sets "Level".
    const std::vector<Case> cases = {{"after1open2", "Level", 1},
                                     {"after2open3", "Level2", 1},
                                     {"after3open4", "Level3", 1},
                                     {"after4open5", "Level4", 1},
                                     {"after5open6", "Level5", 1},
                                     {"Allopen", "", 1},
                                     {"back", "", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operation);
        prefs.clear();
        prefs.set_fail_writes(false);
        prefs.set_int("currency", 40);
        lines.clear();
        winmenuScript& screen = panel();
        win(screen);
        // A fixed prize replaces the drawn one, so the balance is known: 40 + 150 = 190.
        screen.coinwin = 150;
        press(screen, c.operation);
        frames(1);
        EXPECT_EQ(engine_->scene().build_index(), c.scene);
        EXPECT_EQ(prefs.get_int("currency"), 190);
        // Checking all the flags also catches a button that unlocks a wrong level.
        for (const std::string& flag : flags)
            EXPECT_EQ(prefs.get_int(flag), flag == c.flag ? 1 : 0) << flag;
        EXPECT_EQ(engine_->time_scale(), 0.0f); // the next scene opens frozen
        EXPECT_EQ(lines, c.operation == "back" ? std::vector<std::string>{"Quit Game"}
                                               : std::vector<std::string>{});
    }
}

TEST_F(WinScreen, EveryPressPaysAgain) {
    // Level 1 won twice, both continued, and a double press the second time.
    for (int race = 0; race < 2; ++race) {
        winmenuScript& screen = panel();
        win(screen);
        screen.coinwin = 120 + race;
        press(screen, "after1open2");
        // No frame has run since the first press, so the same panel is still there to be pressed.
        if (race == 1) press(screen, "after1open2");
        frames(1);
    }
    // The first race pays 120 once and the second pays 121 twice, 362 in all, while the flag is
    // set to 1 and not counted up.
    EXPECT_EQ(prefs.get_int("currency"), 120 + 2 * 121);
    EXPECT_EQ(prefs.get_int("Level"), 1);
}

TEST_F(WinScreen, ARefusedWriteSkipsTheRestOfThePressButTheSceneStillChanges) {
    for (const std::string operation : {"after3open4", "back"}) {
        SCOPED_TRACE(operation);
        prefs.clear();
        prefs.set_fail_writes(false);
        prefs.set_int("currency", 40);
        winmenuScript& screen = panel();
        win(screen);
        // Writes are refused only from here on, so the starting balance of 40 is already stored.
        prefs.set_fail_writes(true);
        lines.clear();
        press(screen, operation);
        frames(1);
        EXPECT_EQ(engine_->scene().build_index(), operation == "back" ? 0 : 1);
        EXPECT_EQ(prefs.get_int("currency"), 40);
        EXPECT_EQ(prefs.get_int("Level3"), 0);
        // A single error shows that the press ended at its first refused write.
        ASSERT_EQ(errors().size(), 1u);
        EXPECT_THAT(errors()[0], ::testing::StartsWith("error: winmenuScript." + operation +
                                                       " on \"WinPanel\": cannot save progress"));
    }
}

TEST_F(WinScreen, WithoutItsLabelEveryFrameReportsAndTheButtonsStillPay) {
    winmenuScript& screen = panel(false);
    win(screen);
    frames(2);
    // One frame in `win` and two more here give three reports.
    EXPECT_EQ(errors().size(), 3u);
    // Copied before the press, because the component belongs to the scene that the press replaces.
    const int prize = screen.coinwin;
    press(screen, "Allopen");
    frames(1);
    EXPECT_EQ(prefs.get_int("currency"), prize);
}

} // namespace

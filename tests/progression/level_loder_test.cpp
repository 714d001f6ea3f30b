/*
 * Presses a LevelLoder's level buttons twice while its first load is still under way and checks
 * that the later request decides which scene opens. The fixture writes the loading screen, bar,
 * label and two small target scenes, and presses go through the engine's operation call.
 * until_loaded then steps frames until the scene index leaves 1. The tests differ in the gap
 * between the presses: none, or one frame.
 */
#include "game/register_components.hpp"
#include "platform/ui/register_components.hpp"
#include "progression/level_loder.hpp"

#include "support/engine_fixture.hpp"

#include <chrono>
#include <thread>

using namespace tarmac;
using namespace tarmac::testing;

namespace {

// A level select whose level buttons are pressed again while the first load runs.
class SecondPress : public EngineFixture {
  protected:
    SecondPress() {
        register_ui_components(registry);
        register_game_components(registry);
        make_engine(5);
        std::string locks;
        // Ids run from 10 to 19, matching the refs of Lock2 to level6 below. Each entry ends with
        // a comma, which is valid JSON only because the LoadingScreen object follows.
        for (int i = 0; i < 10; ++i)
            locks += R"({"id": )" + std::to_string(10 + i) + R"(, "name": "Lock)" +
                     std::to_string(i) + R"("},)";
        open(1, R"({"objects": [)" + locks + R"(
          {"id": 3, "name": "LoadingScreen", "active": false},
          {"id": 4, "name": "Bar", "components": [{"type": "Slider"}]},
          {"id": 5, "name": "Percent", "components": [{"type": "Label"}]},
          {"name": "Loader", "components": [{"type": "LevelLoder", "lodingscreen": {"ref": 3},
            "slider": {"ref": 4}, "progressText": {"ref": 5},
            "Lock2": {"ref": 10}, "level2": {"ref": 11}, "Lock3": {"ref": 12}, "level3": {"ref": 13},
            "Lock4": {"ref": 14}, "level4": {"ref": 15}, "Lock5": {"ref": 16}, "level5": {"ref": 17},
            "Lock6": {"ref": 18}, "level6": {"ref": 19}}]}]})");
        for (int i : {2, 4})
            write("scenes/" + std::to_string(i) + ".json",
                  R"({"objects": [{"name": "Level)" + std::to_string(i) + R"("}]})");
        frames(1);
    }

    void press(int index) {
        LevelLoder& loader = *engine_->scene().find("Loader")->get_component<LevelLoder>();
        engine_->call(loader, *loader.class_info().op("LoadLevel"), index);
    }
    std::string percent() { return engine_->scene().find("Percent")->get_component<Label>()->text; }
    // Frames until the scene changes, at most 5 s of wall-clock time: the background parse
    // takes its own time, which a loaded machine stretches well past 300 quick frames.
    void until_loaded() {
        // The limit of 5000 passes lets a load that never finishes fail the caller's scene check
        // instead of hanging. The sleep leaves time to the parsing thread and is skipped once the
        // scene has changed.
        for (int i = 0; i < 5000 && engine_->scene().build_index() == 1; ++i) {
            frames(1);
            if (engine_->scene().build_index() == 1)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
};

TEST_F(SecondPress, InTheSameFrameLoadsTheSecondLevel) {
    press(2);
    press(4);
    EXPECT_TRUE(engine_->scene().find("LoadingScreen"));
    EXPECT_TRUE(percent() == "0%" || percent() == "100%") << percent();
    until_loaded();
    EXPECT_EQ(engine_->scene().build_index(), 4);
    EXPECT_NE(engine_->scene().find("Level4"), nullptr);
    EXPECT_TRUE(errors().empty());
}

TEST_F(SecondPress, AFrameLaterStartsASecondRoutineOnTheSameBarAndLoadsTheSecondLevel) {
    // A level big enough that its parse outlasts a frame.
    std::string objects;
    for (int i = 0; i < 20000; ++i)
        objects += std::string(i ? "," : "") + R"({"name": "Tree)" + std::to_string(i) + R"("})";
    // Replaces the one-object file written by the constructor, so there is no Level4 object in
    // this test.
    write("scenes/4.json", R"({"objects": [)" + objects + "]}");
    press(4);
    frames(1);
    // This has to abort rather than go on, because press looks up Loader, which scene 1 has and
    // the scene 4 file does not.
    ASSERT_EQ(engine_->scene().build_index(), 1) << "the first load was done within its frame";
    press(2);
    // Both routines now step on every frame; the second request replaced the first.
    for (int i = 0; i < 3 && engine_->scene().build_index() == 1; ++i) {
        frames(1);
        // The Percent label belongs to scene 1, so it can be read only while that scene is still
        // open.
        if (engine_->scene().build_index() == 1) {
            EXPECT_TRUE(percent() == "0%" || percent() == "100%") << percent();
        }
    }
    until_loaded();
    EXPECT_EQ(engine_->scene().build_index(), 2);
    EXPECT_TRUE(errors().empty());
}

} // namespace

/*
 * Checks the path from keys, touches and a gamepad to the values the car is driven with. Keys and
 * on-screen buttons meet at the same UI buttons, the steering buttons ramp the "Horizontal" axis,
 * and a recording car keeps what it was last given. A change of input therefore needs a frame, and
 * for the car a physics tick, before it can be read back. A separate test compares engine pitches
 * across a gear change.
 */
#include "platform/app/driving_controls.hpp"

#include "driving/car_user_control.hpp"
#include "game/register_components.hpp"
#include "game/tarmac_module.hpp"
#include "platform/app/audio.hpp"
#include "platform/ui/register_components.hpp"
#include "platform/ui/ui_system.hpp"
#include "platform/ui/widgets.hpp"

#include "support/engine_fixture.hpp"
#include "support/recording_car.hpp"

using namespace tarmac;
using namespace tarmac::testing;

namespace {

// The level carries the objects the car and its controls need, tied together by id: Setup refers
// to the catalogue (1) and the start point (2), Steering to its two buttons (5 and 6). The
// rampRate of 3 and the button positions are used in the sums of the tests below.
const char* level = R"({"objects": [
  {"id": 1, "name": "Catalogue", "components": [{"type": "Vechicallist", "vechial": [{"template": "test_car"}]}]},
  {"id": 2, "name": "Start"},
  {"name": "Setup", "components": [{"type": "Gamemanegar", "list": {"ref": 1}, "StartPoinnt": {"ref": 2}}]},
  {"id": 3, "name": "PausePanel", "active": false},
  {"name": "PauseMenu", "components": [{"type": "Pausemanu", "PauseManuUI": {"ref": 3}}]},
  {"id": 4, "name": "Controls", "components": [{"type": "OnScreenControls"}], "children": [
    {"name": "Forward", "components": [{"type": "UiRect"}, {"type": "Button"}, {"type": "ForwardButton"}]},
    {"name": "BackWard", "components": [{"type": "UiRect"}, {"type": "Button"}, {"type": "BackButton"}]},
    {"id": 5, "name": "SteerLeft", "components": [{"type": "UiRect", "position": [-500, 250]}, {"type": "Button"}]},
    {"id": 6, "name": "SteerRight", "components": [{"type": "UiRect", "position": [-380, 250]}, {"type": "Button"}]},
    {"name": "Steering", "components": [{"type": "SteeringControl", "left": {"ref": 5}, "right": {"ref": 6}, "rampRate": 3}]}]}
]})";

class Controls : public EngineFixture {
  protected:
    Controls() {
        register_ui_components(registry);
        register_game_components(registry);
        registry.add<RecordingCar>("RecordingCar");
        make_engine();
        // Written before the level is opened, because the level's catalogue names this template.
        write("templates/test_car.json", R"({"name": "Car", "tag": "Player", "components": [
            {"type": "RecordingCar"}, {"type": "CarUserControl", "carName": "Test"}]})");
        open(0, level);
        frames(1);
        ui = std::make_unique<UiSystem>(*engine_);
    }
    GameObject& object(const char* name) { return *engine_->scene().find_any(name); }
    // The car is an instance of the template "Car", hence the name with "(Clone)". Entry 0 holds
    // the steering and entry 1 the pedals, from -1 to 1 in these tests.
    std::array<float, 4> last_drive() {
        return engine_->scene().find("Car(Clone)")->get_component<RecordingCar>()->last();
    }
    // Declared in the derived class, so it is destroyed before the engine it refers to.
    std::unique_ptr<UiSystem> ui;
    TarmacModule module;
};

TEST_F(Controls, KeysPressThePedalButtons) {
    PedalKeys keys;
    input.set_key("w", true);
    keys.update(module, *engine_, *ui, PedalKeys::forward_keys(input), PedalKeys::back_keys(input));
    frames(1, physics_step);
    EXPECT_EQ(last_drive()[1], 1.0f);
    // Both keys change before one update, which has to release the forward button and press the
    // back one: the car goes straight from 1 to -1.
    input.set_key("w", false);
    input.set_key("down", true);
    keys.update(module, *engine_, *ui, PedalKeys::forward_keys(input), PedalKeys::back_keys(input));
    frames(1, physics_step);
    EXPECT_EQ(last_drive()[1], -1.0f);
    input.set_key("down", false);
    keys.update(module, *engine_, *ui, PedalKeys::forward_keys(input), PedalKeys::back_keys(input));
    frames(1, physics_step);
    EXPECT_EQ(last_drive()[1], 0.0f);
}

TEST_F(Controls, TheSteeringButtonsRampTheAxis) {
    ui->pointer_down(0, object("SteerRight"));
    // Ten steps of 0.05 s at a rate of 3 would add up to 1.5, so this also shows that the axis
    // stops at 1.
    frames(10, 0.05); // half a second at 3 a second: full right
    EXPECT_FLOAT_EQ(input.axis("Horizontal"), 1.0f);
    ui->pointer_up(0, nullptr);
    // After the release the axis runs back at the same rate instead of jumping to zero: 1 - 3 *
    // 0.1 = 0.7.
    frames(1, 0.1);
    EXPECT_NEAR(input.axis("Horizontal"), 0.7f, 1e-5f);
    // Pedal and steering with two fingers at once.
    ui->pointer_down(1, object("SteerLeft"));
    ui->pointer_down(2, object("Forward"));
    // From 0.7 to -1 is 1.7, about 0.57 s at a rate of 3, so one second is ample.
    frames(20, 0.05);
    EXPECT_FLOAT_EQ(input.axis("Horizontal"), -1.0f);
    frames(1, physics_step);
    EXPECT_EQ(last_drive()[0], -1.0f);
    EXPECT_EQ(last_drive()[1], 1.0f);
}

TEST_F(Controls, AGamepadHidesTheOnScreenControlsFromTouches) {
    const glm::vec2 screen{1280, 720};
    // The position in the level counts from the middle of the screen: (640, 360) plus (-500, 250)
    // gives (140, 610).
    const glm::vec2 left_button = glm::vec2(640 - 500, 360 + 250);
    EXPECT_EQ(ui->hit_test(left_button, screen), &object("SteerLeft"));
    input.set_gamepad_connected(true);
    EXPECT_EQ(ui->hit_test(left_button, screen), nullptr);
    EXPECT_NE(engine_->scene().find("Forward"), nullptr); // still there for the car
}

TEST(EngineTone, PitchClimbsThroughEachGearAndDropsAtAShift) {
    EXPECT_LT(Audio::engine_pitch(5, 0), Audio::engine_pitch(20, 0));
    // The first value rises from 24 to 26 while the pitch falls, so the drop comes from the gear.
    EXPECT_GT(Audio::engine_pitch(24, 0), Audio::engine_pitch(26, 1));
    EXPECT_LT(Audio::engine_pitch(26, 1), Audio::engine_pitch(45, 1));
}

} // namespace

/*
 * Presses the on-screen pedals, the steering axis and the handbrake key, and checks the four
 * numbers that reach a recording car in a physics tick. The fixture registers the components,
 * builds the engine, writes the car template and three scenes, and last creates the UI system on
 * that engine. A test opens a scene, whose setup object places the car as "Car(Clone)", then feeds
 * pointer or input changes and calls tick(), which runs one physics step and returns the latest
 * recorded values. The lights test uses the same fixture but needs no car.
 */
#include "driving/car_user_control.hpp"
#include "driving/lights.hpp"
#include "game/register_components.hpp"
#include "platform/ui/register_components.hpp"
#include "platform/ui/ui_system.hpp"

#include "support/engine_fixture.hpp"
#include "support/recording_car.hpp"

#include <gmock/gmock.h>

using namespace tarmac;
using namespace tarmac::testing;
using Drive = std::array<float, 4>;

namespace {

// A level with the two pedals and a car placed by the race setup, and a showroom without pedals.
const char* level = R"({"objects": [
  {"id": 1, "name": "Catalogue", "components": [{"type": "Vechicallist", "vechial": [{"template": "test_car"}]}]},
  {"id": 2, "name": "Start", "position": [0, 0, 5]},
  {"name": "Setup", "components": [{"type": "Gamemanegar", "list": {"ref": 1}, "StartPoinnt": {"ref": 2}}]},
  {"name": "Forward", "components": [{"type": "UiRect"}, {"type": "Button"}, {"type": "ForwardButton"}]},
  {"name": "BackWard", "components": [{"type": "UiRect"}, {"type": "Button"}, {"type": "BackButton"}]},
  {"name": "Forward2", "components": [{"type": "UiRect"}, {"type": "Button"}, {"type": "ForwardButton"}]}
]})";

const char* showroom = R"({"objects": [
  {"id": 1, "name": "Catalogue", "components": [{"type": "Vechicallist", "vechial": [{"template": "test_car"}]}]},
  {"id": 2, "name": "Table"},
  {"name": "Setup", "components": [{"type": "Gamemanegar", "list": {"ref": 1}, "StartPoinnt": {"ref": 2}}]}
]})";

class Driving : public EngineFixture {
  protected:
    Driving() {
        register_ui_components(registry);
        register_game_components(registry);
        registry.add<RecordingCar>("RecordingCar");
        make_engine();
        write("templates/test_car.json", R"({"name": "Car", "tag": "Player", "components": [
            {"type": "RecordingCar"}, {"type": "KartLap"},
            {"type": "CarUserControl", "carName": "Test", "carPrice": 0}]})");
        write("scenes/0.json", level);
        write("scenes/1.json", level);
        write("scenes/2.json", showroom);
        ui = std::make_unique<UiSystem>(*engine_);
    }

    // The ASSERT ends just this helper when the scene does not open, so the calling test still
    // goes on to its next line. The frame afterwards lets the new objects start, and car() relies
    // on it.
    void open_level(int index = 0) {
        ASSERT_TRUE(engine_->open_scene(index));
        frames(1);
    }
    // The car is looked up afresh on each call because a scene change replaces it. The result is
    // dereferenced unchecked, so the scene must hold a placed car by then.
    RecordingCar& car() {
        return *engine_->scene().find("Car(Clone)")->get_component<RecordingCar>();
    }
    // Uses find_any because the lights test also asks for objects that are switched off at that
    // moment.
    GameObject& object(const char* name) { return *engine_->scene().find_any(name); }
    // One physics tick's worth of frame.
    Drive tick() {
        frames(1, physics_step);
        return car().last();
    }

    // As a member of the derived fixture this is destroyed before the base class and the engine it
    // was built on.
    std::unique_ptr<UiSystem> ui;
};

TEST_F(Driving, PedalsSetThePedalStateThatReachesTheController) {
    open_level();
    EXPECT_EQ(tick(), (Drive{0, 0, 0, 0})); // a fresh car does not drive
    ui->pointer_down(0, object("Forward"));
    // The first number is the steering, the middle two both follow the pedal state (1 forward, -1
    // back, 0 released) and the last is the handbrake.
    EXPECT_EQ(tick(), (Drive{0, 1, 1, 0}));
    ui->pointer_up(0, &object("Forward"));
    EXPECT_EQ(tick(), (Drive{0, 0, 0, 0}));
    ui->pointer_down(0, object("BackWard"));
    EXPECT_EQ(tick(), (Drive{0, -1, -1, 0}));
    // Forward held with a second finger: the last press decides, any release sets 0.
    ui->pointer_down(1, object("Forward"));
    EXPECT_EQ(tick(), (Drive{0, 1, 1, 0}));
    ui->pointer_up(0, &object("BackWard"));
    EXPECT_EQ(tick(), (Drive{0, 0, 0, 0}));
    EXPECT_TRUE(ui->finger_down(1)); // forward still held, the car coasts
}

TEST_F(Driving, SteeringAndHandbrakeActFromTheFirstTick) {
    // The axis and key are set before the scene opens, so that they are already there when the car
    // gets its first tick.
    input.set_axis("Horizontal", "test", -0.5f);
    input.set_key("space", true);
    ASSERT_TRUE(engine_->open_scene(0));
    frames(1, physics_step);
    // Looks at the first recorded call, not the last, so a car that picked up its input one tick
    // late would fail here.
    EXPECT_EQ(car().calls.front(), (Drive{-0.5f, 0, 0, 1}));
    ui->pointer_down(0, object("Forward"));
    EXPECT_EQ(tick(), (Drive{-0.5f, 1, 1, 1})); // whatever the pedals do
    input.set_key("space", false);
    input.set_axis("Horizontal", "test", 0.0f);
    EXPECT_EQ(tick(), (Drive{0, 1, 1, 0}));
}

TEST_F(Driving, OnlyTheFirstButtonOfAKindIsBound) {
    open_level();
    ui->pointer_down(2, object("Forward2"));
    EXPECT_EQ(tick(), (Drive{0, 0, 0, 0}));
    // The static instance still points at the button that comes first in the level. The second one
    // never received a car, so its press has no pedal state to change.
    EXPECT_EQ(ForwardButton::instance.try_get(), object("Forward").get_component<ForwardButton>());
    EXPECT_FALSE(object("Forward2").get_component<ForwardButton>()->car.is_set());
}

TEST_F(Driving, ANewLevelsButtonsTakeOverAndOldCarsHearNothing) {
    open_level(0);
    // Kept for its address alone: once the next level is loaded it is compared and not
    // dereferenced.
    RecordingCar* first = &car();
    engine_->load_scene(1);
    frames(2);
    // Checked before any lookup, because both levels hold objects with the same names and a load
    // that had not happened would go unnoticed.
    ASSERT_EQ(engine_->scene().build_index(), 1);
    EXPECT_EQ(ForwardButton::instance.try_get(), object("Forward").get_component<ForwardButton>());
    ui->pointer_down(0, object("Forward"));
    EXPECT_NE(&car(), first);
    EXPECT_EQ(tick(), (Drive{0, 1, 1, 0}));
}

TEST_F(Driving, AShowroomCopyBindsToNothingAndNeverDrives) {
    ASSERT_TRUE(engine_->open_scene(2));
    frames(3, physics_step);
    // One error over three frames: the start step fails once and is not tried again, while the
    // ticks that follow still reach the car with zeros.
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_EQ(errors()[0],
              "error: CarUserControl.start on \"Car(Clone)\": no object named \"BackWard\"");
    for (const Drive& d : car().calls)
        EXPECT_EQ(d, (Drive{0, 0, 0, 0}));
    // Three frames of one physics step make three calls. Without this count the loop above would
    // also pass on an empty list.
    EXPECT_EQ(car().calls.size(), 3u);
}

TEST_F(Driving, APressOnAButtonWithoutACarChangesNothing) {
    // Replaces the level written by the fixture. No setup object means no car, so both buttons are
    // pressed while unbound.
    write("scenes/1.json", R"({"objects": [
      {"name": "Forward", "components": [{"type": "UiRect"}, {"type": "ForwardButton"}]},
      {"name": "BackWard", "components": [{"type": "UiRect"}, {"type": "BackButton"}]}]})");
    ASSERT_TRUE(engine_->open_scene(1));
    frames(1);
    ui->pointer_down(0, object("Forward"));
    ui->pointer_up(0, &object("Forward"));
    ui->pointer_down(0, object("BackWard"));
    frames(1);
    EXPECT_TRUE(errors().empty());
}

TEST_F(Driving, LightsSwitchAsAPair) {
    write("scenes/1.json", R"({"objects": [
      {"id": 1, "name": "L", "active": false}, {"id": 2, "name": "R", "active": false},
      {"name": "Switch", "components": [{"type": "Lighton", "lightleft": {"ref": 1}, "lightright": {"ref": 2}}]}]})");
    ASSERT_TRUE(engine_->open_scene(1));
    Lighton& lights = *object("Switch").get_component<Lighton>();
    lights.Onlight();
    // The second call must change nothing: if the method flipped the state, the pair would be off
    // again here. The same goes for the second Offlight below.
    lights.Onlight();
    EXPECT_TRUE(object("L").active_self() && object("R").active_self());
    lights.Offlight();
    lights.Offlight();
    EXPECT_FALSE(object("L").active_self() || object("R").active_self());
}

} // namespace

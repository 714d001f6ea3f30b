/*
 * Asks the game module about scenes opened in a test engine: which object is the player's car,
 * whether pausing worked, which buttons are the pedals and whether sound is muted. The level scene
 * holds the objects the race queries need and the menu scene lacks them, so several tests open one
 * after the other to see an answer turn to null or false. The player's car comes from a template
 * that the level's setup copies, while a decoy with the same name and tag sits in the scene
 * itself.
 */
#include "game/tarmac_module.hpp"

#include "driving/car_user_control.hpp"
#include "game/register_components.hpp"
#include "platform/ui/register_components.hpp"

#include "support/engine_fixture.hpp"
#include "support/recording_car.hpp"

using namespace tarmac;
using namespace tarmac::testing;

namespace {

// A level whose setup places the "real" car, after a decoy of the same name and tag that
// stands earlier in the scene, so a lookup by name or tag would find the decoy first.
const char* level = R"json({"objects": [
  {"name": "Car(Clone)", "tag": "Player", "components": [{"type": "RecordingCar"}]},
  {"id": 1, "name": "Catalogue", "components": [{"type": "Vechicallist", "vechial": [{"template": "test_car"}]}]},
  {"id": 2, "name": "Start"},
  {"name": "Setup", "components": [{"type": "Gamemanegar", "list": {"ref": 1}, "StartPoinnt": {"ref": 2}}]},
  {"id": 3, "name": "PausePanel", "active": false},
  {"name": "PauseMenu", "components": [{"type": "Pausemanu", "PauseManuUI": {"ref": 3}}]},
  {"name": "Forward", "components": [{"type": "UiRect"}, {"type": "Button"}, {"type": "ForwardButton"}]},
  {"name": "BackWard", "components": [{"type": "UiRect"}, {"type": "Button"}, {"type": "BackButton"}]}
]})json";

const char* menu = R"({"objects": [
  {"id": 1, "name": "SoundLabel", "components": [{"type": "UiRect"}, {"type": "Label"}]},
  {"name": "Sound", "components": [{"type": "SoundToggle", "label": {"ref": 1}}]}
]})";

class Module : public EngineFixture {
  protected:
    // Component types are registered before the engine is made, and the template is written before
    // a test opens the level whose catalogue names test_car. The carName "Placed" marks the copy,
    // since the decoy carries no CarUserControl.
    Module() {
        register_ui_components(registry);
        module.register_components(registry);
        registry.add<RecordingCar>("RecordingCar");
        make_engine();
        write("templates/test_car.json", R"({"name": "Car", "tag": "Player", "components": [
            {"type": "RecordingCar"}, {"type": "CarUserControl", "carName": "Placed"}]})");
    }
    // The result is dereferenced unchecked, so the name must exist in the open scene. It is also
    // used for PausePanel, which the level starts inactive.
    GameObject& object(const char* name) { return *engine_->scene().find_any(name); }

    TarmacModule module;
};

TEST_F(Module, ThePlayersCarIsTheCopyTheSetupPlacedNotANamesake) {
    open(0, level);
    GameObject* car = module.player_car(*engine_);
    ASSERT_NE(car, nullptr);
    EXPECT_NE(car, engine_->scene().find("Car(Clone)")); // the decoy comes first by name
    EXPECT_NE(car, engine_->scene().find_with_tag("Player"));
    ASSERT_NE(car->get_component<CarUserControl>(), nullptr);
    EXPECT_EQ(car->get_component<CarUserControl>()->carName, "Placed");
    frames(1);
    EXPECT_EQ(module.player_car(*engine_), car);
}

TEST_F(Module, ThereIsNoPlayersCarOnceItIsGoneOrOutsideARace) {
    open(0, level);
    GameObject* car = module.player_car(*engine_);
    ASSERT_NE(car, nullptr);
    engine_->destroy(*car);
    // destroy only marks the car and the next frame removes it. The module must answer null in
    // both states, so a caller never gets a car that is about to go.
    EXPECT_EQ(module.player_car(*engine_), nullptr); // marked: gone already
    frames(1);
    EXPECT_EQ(module.player_car(*engine_), nullptr);         // removed
    EXPECT_NE(engine_->scene().find("Car(Clone)"), nullptr); // the decoy stays

    // The catalogue has one entry, so 5 picks none. The decoy is back in the reopened level, so a
    // null answer also shows that the module doesn't fall back to name or tag.
    prefs.set_int("pointer", 5); // outside the catalogue: the setup places nothing
    open(0, level);
    EXPECT_EQ(module.player_car(*engine_), nullptr);

    open(1, menu);
    EXPECT_EQ(module.player_car(*engine_), nullptr);
}

TEST_F(Module, PauseOpensTheLevelsPauseMenuAndNothingElsewhere) {
    open(0, level);
    EXPECT_TRUE(module.pause(*engine_));
    EXPECT_EQ(engine_->time_scale(), 0.0f);
    EXPECT_TRUE(object("PausePanel").active_self());
    open(1, menu);
    // The pause above left the scale at 0. It goes back to 1 here so that a pause wrongly applied
    // in the menu would show.
    engine_->set_time_scale(1.0f);
    EXPECT_FALSE(module.pause(*engine_));
    EXPECT_EQ(engine_->time_scale(), 1.0f);
}

TEST_F(Module, ThePedalButtonsAreTheLevelsOwn) {
    open(0, level);
    EXPECT_EQ(module.pedal_button(*engine_, Pedal::forward), &object("Forward"));
    EXPECT_EQ(module.pedal_button(*engine_, Pedal::back), &object("BackWard"));
    open(1, menu);
    EXPECT_EQ(module.pedal_button(*engine_, Pedal::forward), nullptr);
    EXPECT_EQ(module.pedal_button(*engine_, Pedal::back), nullptr);
}

TEST_F(Module, SoundMutedFollowsTheSoundButton) {
    open(1, menu);
    EXPECT_FALSE(module.sound_muted(*engine_)); // a new player hears the game
    Component& toggle = *object("Sound").component_of(*registry.find("SoundToggle"));
    // The toggle is driven through its registered operation, looked up by name, so "Toggle" must
    // stay registered on SoundToggle. Two calls bring the sound back to where it began.
    const OpInfo& op = *toggle.class_info().op("Toggle");
    engine_->call(toggle, op, 0);
    EXPECT_TRUE(module.sound_muted(*engine_));
    engine_->call(toggle, op, 0);
    EXPECT_FALSE(module.sound_muted(*engine_));
}

} // namespace

// The race's read-outs are rewritten every frame: once warm they must not allocate.
#include "game/register_components.hpp"
#include "platform/ui/register_components.hpp"
#include "race/position_gates.hpp"
#include "race/winmenu_script.hpp"

#include "support/allocation_counter.hpp"
#include "support/engine_fixture.hpp"

namespace tarmac::testing {
namespace {

class Readouts : public EngineFixture {
  protected:
    Readouts() {
        register_ui_components(registry);
        register_game_components(registry);
        make_engine();
    }
};

TEST_F(Readouts, ChangingReadoutsAndARunningClockAllocateNothing) {
    open(0, R"j({"objects": [
      {"name": "Car(Clone)", "components": [{"type": "KartLap"}]},
      {"id": 1, "name": "Position", "components": [{"type": "Label"}]},
      {"id": 2, "name": "Prize", "components": [{"type": "Label"}]},
      {"id": 3, "name": "Timer", "components": [{"type": "Label"}]},
      {"id": 4, "name": "LosePanel", "active": false},
      {"id": 10, "name": "Up", "components": [{"type": "CarPositionUp", "Incri": {"ref": 10}, "decri": {"ref": 11}, "Text": {"ref": 1}, "str": " of the five cars in the race"}]},
      {"id": 11, "name": "Down", "components": [{"type": "CarPositionDown", "Incri": {"ref": 10}, "decri": {"ref": 11}, "Text": {"ref": 1}, "str": " of the five cars in the race"}]},
      {"name": "WinPanel", "components": [{"type": "winmenuScript", "text": {"ref": 2}}]},
      {"name": "Clock", "components": [{"type": "countdown", "LoseUI": {"ref": 4}, "timerUI": {"ref": 3}}]}]})j");
    Scene& scene = engine_->scene();
    KartLap& lap = *scene.find("Car(Clone)")->get_component<KartLap>();
    winmenuScript& win = *scene.find("WinPanel")->get_component<winmenuScript>();
    // A suffix past the small-string buffer, so that a text built anew would allocate.
    // Warm: the labels have held their longest texts once (after the start steps, which set
    // the place and draw the prize), the clock has ticked.
    frames(1);
    lap.posIndex = -2000000000;
    win.coinwin = -2000000000;
    frames(70);
    const long before = allocations();
    for (int i = 0; i < 300; ++i) { // five seconds: five clock ticks
        lap.posIndex = i % 2 ? -i : i;
        win.coinwin = 100 + i;
        frames(1);
    }
    EXPECT_EQ(allocations() - before, 0);
    EXPECT_EQ(scene.find("Timer")->get_component<Label>()->text, "1 : 54");
    EXPECT_EQ(scene.find("Position")->get_component<Label>()->text,
              "-299 of the five cars in the race");
    EXPECT_TRUE(errors().empty());
}

} // namespace
} // namespace tarmac::testing

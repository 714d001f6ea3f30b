/*
 * Hands the registry the race's component types, each under a text name, with the position gates
 * added by their own function.
 */
#include "race/register_components.hpp"

#include "race/countdown.hpp"
#include "race/gamemanegar.hpp"
#include "race/pausemanu.hpp"
#include "race/position_gates.hpp"
#include "race/race_outcome.hpp"
#include "race/ride_with_player.hpp"
#include "race/winmenu_script.hpp"

namespace tarmac {

void register_race_components(ComponentRegistry& registry) {
    // The text name is separate from the C++ type name: renaming a class does not change the
    // string it is registered under, so the two must be kept in step by hand.
    registry.add<Pausemanu>("Pausemanu");
    registry.add<countdown>("countdown");
    registry.add<winmenuScript>("winmenuScript");
    registry.add<Vechicallist>("Vechicallist");
    registry.add<Gamemanegar>("Gamemanegar");
    registry.add<TargetFrameRate>("TargetFrameRate");
    registry.add<KartLap>("KartLap");
    register_position_gates(registry);
    registry.add<Winmanu>("Winmanu");
    registry.add<Showfinishpoint>("Showfinishpoint");
    registry.add<collision>("collision");
    registry.add<Backbutton>("Backbutton");
    registry.add<RideWithPlayer>("RideWithPlayer");
}

} // namespace tarmac

#include "race/register_components.hpp"

#include "race/countdown.hpp"
#include "race/gamemanegar.hpp"
#include "race/pausemanu.hpp"
#include "race/winmenu_script.hpp"

namespace tarmac {

void register_race_components(ComponentRegistry& registry) {
    registry.add<Pausemanu>("Pausemanu");
    registry.add<countdown>("countdown");
    registry.add<winmenuScript>("winmenuScript");
    registry.add<Vechicallist>("Vechicallist");
    registry.add<Gamemanegar>("Gamemanegar");
    registry.add<TargetFrameRate>("TargetFrameRate");
    registry.add<KartLap>("KartLap");
}

} // namespace tarmac

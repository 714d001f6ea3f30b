#include "flow/register_components.hpp"

#include "race/countdown.hpp"
#include "race/pausemanu.hpp"
#include "race/winmenu_script.hpp"

namespace tarmac {

void register_race_components(ComponentRegistry& registry) {
    registry.add<Pausemanu>("Pausemanu");
    registry.add<countdown>("countdown");
    registry.add<winmenuScript>("winmenuScript");
}

} // namespace tarmac

#include "progression/register_components.hpp"

#include "progression/level_loder.hpp"
#include "progression/levelunlock.hpp"
#include "progression/rotatecar.hpp"

namespace tarmac {

void register_progression_components(ComponentRegistry& registry) {
    registry.add<LevelLoder>("LevelLoder");
    registry.add<rotatecar>("rotatecar");
    registry.add<levelunlock>("levelunlock");
}

} // namespace tarmac

/*
 * Registers the level-select, unlock and showroom components under their exact class names, odd
 * spellings included; renaming a class does not change the string it is registered under.
 */
#include "progression/register_components.hpp"

#include "progression/level_loder.hpp"
#include "progression/levelunlock.hpp"
#include "progression/rotatecar.hpp"
#include "progression/screen_helpers.hpp"

namespace tarmac {

void register_progression_components(ComponentRegistry& registry) {
    registry.add<LevelLoder>("LevelLoder");
    registry.add<rotatecar>("rotatecar");
    registry.add<levelunlock>("levelunlock");
    registry.add<AffordableButton>("AffordableButton");
    registry.add<LoadingTitle>("LoadingTitle");
    registry.add<ShowroomStatus>("ShowroomStatus");
}

} // namespace tarmac

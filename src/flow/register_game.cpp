/*
 * Fills one registry by handing it to each group's function in turn, the platform's UI and
 * purchasing groups first and the game's own after them.
 */
#include "flow/register_components.hpp"

#include "platform/purchasing/purchase_button.hpp"
#include "platform/ui/widgets.hpp"

namespace tarmac {

void register_game_components(ComponentRegistry& registry) {
    register_ui_components(registry);
    register_purchasing_components(registry);
    register_flow_components(registry);
    register_race_components(registry);
    register_driving_components(registry);
    register_progression_components(registry);
    register_monetisation_components(registry);
}

} // namespace tarmac

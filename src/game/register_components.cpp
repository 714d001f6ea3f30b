/*
 * Hands one registry to each of the game's folders in turn. A new component therefore belongs in
 * its own folder's function, and only a new folder needs another call here.
 */
#include "game/register_components.hpp"

#include "driving/register_components.hpp"
#include "flow/register_components.hpp"
#include "monetisation/register_components.hpp"
#include "progression/register_components.hpp"
#include "race/register_components.hpp"
#include "tracks/register_components.hpp"

namespace tarmac {

void register_game_components(ComponentRegistry& registry) {
    register_flow_components(registry);
    register_race_components(registry);
    register_driving_components(registry);
    register_progression_components(registry);
    register_monetisation_components(registry);
    register_tracks_components(registry);
}

} // namespace tarmac

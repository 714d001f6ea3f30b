/*
 * Enters the component types of the tracks code in the registry it is given, each under a string
 * that spells its class name exactly.
 */
#include "tracks/register_components.hpp"

#include "tracks/autopilot.hpp"
#include "tracks/gate_follower.hpp"
#include "tracks/opponent_driver.hpp"
#include "tracks/scenery.hpp"
#include "tracks/track.hpp"

namespace tarmac {

void register_tracks_components(ComponentRegistry& registry) {
    registry.add<Track>("Track");
    registry.add<OpponentDriver>("OpponentDriver");
    registry.add<GateFollower>("GateFollower");
    registry.add<Autopilot>("Autopilot");
    registry.add<Scenery>("Scenery");
}

} // namespace tarmac

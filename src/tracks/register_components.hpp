#pragma once

#include "platform/core/schema.hpp"

namespace tarmac {

// The circuits and who drives on them: the track, the opponents' drivers, the gates that follow
// them, the scenery and the autopilot.
void register_tracks_components(ComponentRegistry& registry);

} // namespace tarmac

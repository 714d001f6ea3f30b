#include "race/ride_with_player.hpp"

#include "platform/core/engine.hpp"

namespace tarmac {

void RideWithPlayer::describe(Schema<RideWithPlayer>&) {}

void RideWithPlayer::start() {
    GameObject* car = engine().scene().find_with_tag("Player");
    if (!car) throw ConfigError("no object tagged \"Player\"");
    GameObject& self = game_object();
    // The physics world learns which body a collider belongs to when the collider joins it,
    // not when its object changes parent: leave and join again around the move.
    self.set_active(false);
    self.transform().set_parent(car, false);
    self.transform().set_local_position(glm::vec3(0.0f));
    self.transform().set_local_rotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    self.set_active(true);
}

} // namespace tarmac

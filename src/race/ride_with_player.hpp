#pragma once

#include "platform/core/schema.hpp"

namespace tarmac {

// Puts its object under the player's car (the object tagged "Player"), at the car's origin, in
// its start step, so that a level object (the obstacle sensor carrying `collision`, which
// refers to the level's menus) rides with a car placed at run time. Its colliders become part
// of the car's body.
class RideWithPlayer : public Component {
  public:
    static void describe(Schema<RideWithPlayer>& s);
    void start() override;
};

} // namespace tarmac

#pragma once

#include "platform/core/component.hpp"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace tarmac {

// The car physics controller as the game drives it: the player's input, the opponents'
// drivers and the autopilot all end in drive(). The physics module implements it.
class CarPhysics : public Component {
  public:
    // Once per physics tick. steering -1..1 (positive turns right); acceleration uses only its
    // 0..1 part (forward drive); footbrake only its -1..0 part (brakes while the car still
    // rolls forward, drives in reverse otherwise); handbrake 0..1 locks the rear wheels.
    virtual void drive(float steering, float acceleration, float footbrake, float handbrake) = 0;
    // Speed over ground in miles per hour, never negative.
    virtual float current_speed_mph() const = 0;
    // The gear, 0 in first gear, at rest and in reverse; never negative.
    virtual int current_gear() const = 0;
};

} // namespace tarmac

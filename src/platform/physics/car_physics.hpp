#pragma once

#include "platform/core/component.hpp"
#include "platform/physics/drive_input.hpp"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace tarmac {

// A car as the game drives it: the player's input, the opponents' drivers and the autopilot
// all end in drive(). CarController implements it on the physics; tests put in their own.
class CarPhysics : public Component {
  public:
    // Once per physics tick: what the driver asks of the car until the next call.
    virtual void drive(const DriveInput& input) = 0;
    // Speed over ground in miles per hour, never negative.
    virtual float current_speed_mph() const = 0;
    // The gear, 0 in first gear, at rest and in reverse; never negative.
    virtual int current_gear() const = 0;
    // Puts the car at rest at a world pose (a recovery after a crash): it is there at once, and
    // the next physics step starts it with no speed and no spin. Moving the car's object
    // instead keeps the speed it had.
    virtual void reset(glm::vec3 position, glm::quat rotation) = 0;
};

} // namespace tarmac

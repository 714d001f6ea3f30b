#pragma once

#include "driving/car_user_control.hpp"
#include "platform/physics/car_physics.hpp"
#include "platform/core/schema.hpp"
#include "platform/ui/widgets.hpp"
#include "race/vechicallist.hpp"

namespace tarmac {

// The race speedometer: a needle that swings with the player's speed, a speed label and a
// gear label, all read afresh from the car physics controller on every frame tick.
class AnalogueSpeedBehaviour : public Component {
  public:
    static void describe(Schema<AnalogueSpeedBehaviour>& s);

    Ref<GameObject> neddel; // the needle
    Ref<Vechicallist> list; // settable, not read
    Ref<CarPhysics> pk;     // the player's controller, found by tag before the first frame
    Ref<CarUserControl> uk; // settable, not read
    Ref<Label> Text;        // the speed label, whole miles per hour

  private:
    static constexpr float minAngle = 113.0f;  // degrees of z at rest
    static constexpr float maxAngle = -190.0f; // degrees of z at 300 mph
    float desiredposition = 0.0f;              // the sweep, minAngle - maxAngle

  public:
    float vechhilespeed = 0.0f; // mph as read on the latest frame tick
    Ref<Label> gearnum;         // the gear label, from 1

    void start() override;
    void frame_tick() override;
    // Sets the needle's whole world rotation from vechhilespeed; unclamped past 300 mph.
    void updateNeedle();
};

} // namespace tarmac

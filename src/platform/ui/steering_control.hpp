#pragma once

#include "platform/core/schema.hpp"

namespace tarmac {

// The on-screen steering of a level: two buttons at the bottom left feed the virtual axis
// "Horizontal" from touches. The axis ramps towards -1 or +1 while a button is held and back to
// 0 when both are released, at `rampRate` per second of real time (it works while paused too,
// so the wheel never sticks).
class SteeringControl : public Component {
  public:
    static void describe(Schema<SteeringControl>& s);

    Ref<GameObject> left;  // the steer-left button
    Ref<GameObject> right; // the steer-right button
    std::string axis = "Horizontal";
    float rampRate = 4.0f; // axis units per second

    void frame_tick() override;
    void on_disable() override;

    float value() const { return m_value; }

  private:
    float m_value = 0.0f;
};

// Marks the on-screen driving controls (pedals, steering): they step aside while a gamepad
// is connected, unseen and untouchable, but stay in the scene so the car still finds them.
class OnScreenControls : public Component {
  public:
    static void describe(Schema<OnScreenControls>&) {}
    // Whether every set of on-screen controls is hidden (a gamepad is connected).
    static inline bool hidden = false;
};

// Whether `object` sits under on-screen controls that are hidden just now.
bool hidden_by_gamepad(const GameObject& object);

} // namespace tarmac

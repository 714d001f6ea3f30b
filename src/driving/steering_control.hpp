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

} // namespace tarmac

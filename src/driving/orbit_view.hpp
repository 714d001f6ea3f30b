#pragma once

#include "platform/core/schema.hpp"

namespace tarmac {

// Orbits its camera around a target while the player drags: sideways turns the orbit, up and
// down tilts it between the pitch limits. It starts from its own orientation, so a scene puts
// the camera at the pose the orbit would give it and the first touch does not jump. A drag
// works the same whatever the frame rate or the world clock: it counts pointer movement only.
class OrbitView : public Component {
  public:
    static void describe(Schema<OrbitView>& s);

    Ref<GameObject> target;   // the orbited object; only its position is read
    float distance = 10.0f;   // metres, the orbit radius
    float xSpeed = 250.0f;    // yaw gain for sideways drags
    float ySpeed = 120.0f;    // pitch gain for vertical drags
    float yMinLimit = -20.0f; // degrees, lowest pitch
    float yMaxLimit = 80.0f;  // degrees, highest pitch

  private:
    float x = 0.0f; // degrees of yaw, never wrapped
    float y = 0.0f; // degrees of pitch

  public:
    void start() override;
    void late_frame_tick() override;

  private:
    // The angle brought once towards -360..360, then held to min..max.
    static float ClampAngle(float angle, float min, float max);
};

} // namespace tarmac

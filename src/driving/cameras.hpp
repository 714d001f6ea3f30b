#pragma once

#include "platform/core/schema.hpp"

namespace tarmac {

// The chase camera: swings in behind the car (found by its tag "Player") with damped yaw and
// height, and looks at it.
class followcemera : public Component {
  public:
    static void describe(Schema<followcemera>& s);

    Ref<GameObject> target;     // the followed object; the car, found by tag before the first frame
    float distance = 10.0f;     // metres behind the target
    float height = 5.0f;        // metres above the target
    float heightDamping = 2.0f; // per second
    float rotationDamping = 3.0f; // per second

    void start() override;
    void late_frame_tick() override;
};

// The overhead minimap camera: straight above the car, turned with its heading, at its own height.
class MinimapScript : public Component {
  public:
    static void describe(Schema<MinimapScript>& s);

    void start() override;
    void late_frame_tick() override;

  private:
    Ref<GameObject> player; // found by tag before the first frame
};

// A follower that eases towards the car (found by its tag "Player") on every physics tick and
// keeps looking at it. The offset is added after each blend, so it settles higher than the
// offset: at rest offset / (step x speed) above a standing car while step x speed is below 1.
class FollowTarget : public Component {
  public:
    static void describe(Schema<FollowTarget>& s);

    float speed = 20.0f; // blend speed, per second

  private:
    Ref<GameObject> Player; // found by tag before the first frame

  public:
    glm::vec3 offset{0.0f, 7.5f, 0.0f}; // metres, added after every blend

    void start() override;
    void physics_tick() override { follow(); }

  private:
    void follow();
};

// a + (b - a) t with t clamped to 0..1; for angles along the shorter arc.
float blend(float a, float b, float t);
float angle_blend(float a, float b, float t);

} // namespace tarmac

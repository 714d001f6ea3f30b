#pragma once

#include "platform/core/schema.hpp"
#include "race/vechicallist.hpp"

namespace tarmac {

// The race setup: when the level wakes, places a copy of the selected car ("pointer") at the
// start point, upright and without a parent. Everything else finds the car by name or tag.
class Gamemanegar : public Component {
  public:
    static void describe(Schema<Gamemanegar>& s);

    Ref<Vechicallist> list;      // where the car templates come from
    Ref<GameObject> StartPoinnt; // its world position is where the car goes

    void awake() override;
};

// Keeps the engine's target frame rate at `target`.
class TargetFrameRate : public Component {
  public:
    static void describe(Schema<TargetFrameRate>& s);
    std::int32_t target = 60; // frames per second
    void frame_tick() override;
};

// The race position of the player's car: its place, from 1.
class KartLap : public Component {
  public:
    static void describe(Schema<KartLap>& s);

    std::int32_t posIndex = 0; // set to 1 before the first frame tick

    void start() override;
    void PositionIvcrise(); // fell back a place
    void PositionDecrise(); // gained a place
};

} // namespace tarmac

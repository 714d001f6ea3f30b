#pragma once

#include "platform/core/schema.hpp"
#include "race/vechicallist.hpp"

namespace tarmac {

// The race setup: when the level wakes, places a copy of the selected car ("pointer") at the
// start point, upright and without a parent. It is the one place that knows which car of the
// race is the player's and which are opponents; the game module asks it. (The components that
// look the car up by its name or tag go on doing so.)
class Gamemanegar : public Component {
  public:
    static void describe(Schema<Gamemanegar>& s);

    Ref<Vechicallist> list;      // where the car templates come from
    Ref<GameObject> StartPoinnt; // its world position is where the car goes

    void awake() override;

    // The copy this setup placed, or nullptr before it is placed, when it could not be, or
    // once it is destroyed (from the moment it is marked for removal). Never another object of
    // the same name or tag.
    GameObject* player_car() const {
        GameObject* car = m_player_car.try_get();
        return car && !car->destroyed() ? car : nullptr;
    }
    // A car that races against the player in this level.
    void add_opponent(GameObject& car) { m_opponents.emplace_back(&car); }
    // The opponents added so far, in order; destroyed ones read as gone.
    const std::vector<Ref<GameObject>>& opponents() const { return m_opponents; }

  private:
    Ref<GameObject> m_player_car; // not owned: the scene owns the copy
    std::vector<Ref<GameObject>> m_opponents;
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

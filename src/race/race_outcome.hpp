#pragma once

#include "platform/core/schema.hpp"

namespace tarmac {

// The finish trigger: the first thing to enter it decides the race. The player's "CarPos"
// collider wins; anything else (a rival, any other part of the player's car) loses. Either way
// the world freezes, so nothing later reaches it; contacts of the same physics tick are all
// handled, the last deciding which panels stay shown.
class Winmanu : public Component {
  public:
    static void describe(Schema<Winmanu>& s);

    Ref<GameObject> WinUI;  // the win panel (it carries the win screen)
    Ref<GameObject> loseui; // the lose panel

    void on_trigger_enter(const Contact& contact) override;
};

// A trigger across the road that reveals the finish line once the player's car has passed
// through it, every time it passes.
class Showfinishpoint : public Component {
  public:
    static void describe(Schema<Showfinishpoint>& s);

    Ref<GameObject> WinUI;   // shown: the finish line
    Ref<GameObject> StartUI; // hidden at the same moment

    void on_trigger_leave(const Contact& contact) override;
};

// Bumps of its object: an obstacle ("col") shows the game-over menu, a "win" object the second
// menu. The world keeps running behind either.
class collision : public Component {
  public:
    static void describe(Schema<collision>& s);

    Ref<GameObject> GameoverMenuUI; // the game-over menu
    Ref<GameObject> GameWinMenuUI;  // the menu of a "win" contact

    void on_collision_begin(const Contact& contact) override;
};

// Sits in the level scenes and does nothing.
class Backbutton : public Component {
  public:
    static void describe(Schema<Backbutton>& s);
};

} // namespace tarmac

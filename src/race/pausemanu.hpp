#pragma once

#include "platform/core/schema.hpp"

namespace tarmac {

// The pause menu of a level: pausing freezes the world behind the panel, resuming unfreezes
// it, whatever froze it.
class Pausemanu : public Component {
  public:
    static void describe(Schema<Pausemanu>& s);

    Ref<GameObject> PauseManuUI; // the pause panel

    void pauseButton();
    void Pause(); // the same as pauseButton; the app calls it when the game loses focus
    void Resume();
    void manu();  // back to the main menu, the world running again
    void quuit(); // "Quit game...", then quit
};

} // namespace tarmac

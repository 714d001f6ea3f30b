#pragma once

#include "platform/core/schema.hpp"

namespace tarmac {

// The main menu's buttons.
class firstmenuscreen : public Component {
  public:
    static void describe(Schema<firstmenuscreen>& s);
    void playgame();  // to level select
    void carOption(); // to the showroom
    void exitt();     // "Quit Game", then quit
};

// A plain way back to the main menu.
class backscript : public Component {
  public:
    static void describe(Schema<backscript>& s);
    void back();
};

// The game-over menu of a level, shown on an obstacle hit.
class gameovermenu : public Component {
  public:
    static void describe(Schema<gameovermenu>& s);
    void Restart();  // to the main menu, not back into the level
    void QuitGame(); // "Quit Game", then quit
};

} // namespace tarmac

#pragma once

#include "platform/core/schema.hpp"

namespace tarmac {

// The options screen's way back to the main menu.
class playoptionscr : public Component {
  public:
    static void describe(Schema<playoptionscr>& s);
    void back(); // "Quit Game", then the main menu
};

} // namespace tarmac

#pragma once

#include "platform/core/schema.hpp"
#include "platform/ui/widgets.hpp"

namespace tarmac {

// The level select's wallet read-out ("$ " and the coins, every frame tick) and its way back
// to the main menu.
class playoptionscr : public Component {
  public:
    static void describe(Schema<playoptionscr>& s);

    Ref<Label> cointext;

    void frame_tick() override;
    void back(); // "Quit Game", then the main menu
};

} // namespace tarmac

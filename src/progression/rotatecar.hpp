#pragma once

#include "platform/core/schema.hpp"

namespace tarmac {

// The car showroom.
class rotatecar : public Component {
  public:
    static void describe(Schema<rotatecar>& s);
    void StartGameButton(); // back to the main menu
};

} // namespace tarmac

#pragma once

#include "platform/core/schema.hpp"

namespace tarmac {

// Marks the on-screen driving controls (pedals, steering): they step aside while a gamepad
// is connected, unseen and untouchable, but stay in the scene so the car still finds them.
class OnScreenControls : public Component {
  public:
    static void describe(Schema<OnScreenControls>&) {}
    // Whether these controls step aside just now (the engine's input has a gamepad).
    bool hidden() const;
};

// Whether `object` carries on-screen controls that step aside just now. The UI's hit test and
// the scene view skip such an object with everything under it.
bool hidden_by_gamepad(const GameObject& object);

} // namespace tarmac

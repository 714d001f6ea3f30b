#pragma once

#include "platform/core/schema.hpp"
#include "platform/ui/widgets.hpp"

namespace tarmac {

// The distance read-out: the world z of `player` (progress along the track's z axis), as a
// whole number, and the same value in the console log on every frame tick.
class score : public Component {
  public:
    static void describe(Schema<score>& s);

    Ref<GameObject> player; // whose z is shown
    Ref<Label> scoretext;   // the label

    void frame_tick() override;
};

} // namespace tarmac

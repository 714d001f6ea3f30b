#pragma once

#include "platform/core/schema.hpp"

#include <cstdint>

namespace tarmac {

// Display props that spin at a constant rate in their own frame, every frame tick, by the
// world clock: they stand still while the world is frozen.

// About one of its own axes at a fixed 50 degrees a second: (X, Y, Z) is the axis, its sign
// the sense of the turn.
template <int X, int Y, int Z> class FixedSpinner : public Component {
  public:
    static void describe(Schema<FixedSpinner>& s);
    void frame_tick() override;

  private:
    float speed = 50.0f; // degrees per second; fixed, a scene cannot set it
};

// About its own forward (z) axis.
using rotate = FixedSpinner<0, 0, 1>;
// About its own x axis in the negative sense.
using rotate2 = FixedSpinner<-1, 0, 0>;

// About its own up (y) axis, at a whole number of degrees a second; negative turns the other way.
class rotatett : public Component {
  public:
    static void describe(Schema<rotatett>& s);
    void frame_tick() override;

    std::int32_t rotationSpeed = 15; // degrees per second
};

} // namespace tarmac

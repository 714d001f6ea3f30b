#pragma once

#include "platform/core/schema.hpp"

#include <cstdint>

namespace tarmac {

// Display props that spin at a constant rate in their own frame, every frame tick, by the
// world clock: they stand still while the world is frozen.

// About its own forward (z) axis, 50 degrees a second.
class rotate : public Component {
  public:
    static void describe(Schema<rotate>& s);
    void frame_tick() override;

  private:
    float speed = 50.0f; // degrees per second; fixed, a scene cannot set it
};

// About its own x axis in the negative sense, 50 degrees a second.
class rotate2 : public Component {
  public:
    static void describe(Schema<rotate2>& s);
    void frame_tick() override;

  private:
    float speed = 50.0f; // degrees per second; fixed, a scene cannot set it
};

// About its own up (y) axis, at a whole number of degrees a second; negative turns the other way.
class rotatett : public Component {
  public:
    static void describe(Schema<rotatett>& s);
    void frame_tick() override;

    std::int32_t rotationSpeed = 15; // degrees per second
};

} // namespace tarmac

/*
 * Turns props by their speed times the frame's delta time, so the turn per second does not depend
 * on the frame rate.
 */
#include "driving/spinners.hpp"

#include "platform/core/engine.hpp"

namespace tarmac {

template <int X, int Y, int Z> void FixedSpinner<X, Y, Z>::describe(Schema<FixedSpinner>& s) {
    s.state("speed", &FixedSpinner::speed); // degrees per second, 50
}

template <int X, int Y, int Z> void FixedSpinner<X, Y, Z>::frame_tick() {
    // At 50 degrees a second, a frame of 0.02 s turns rotate by 1 degree about z and rotate2 by -1
    // degree about x.
    transform().rotate_local(glm::vec3(X, Y, Z) * (speed * engine().delta_time()));
}

// The member templates are defined in this .cpp, so other files can link only against the axes
// instantiated here.
template class FixedSpinner<0, 0, 1>;
template class FixedSpinner<-1, 0, 0>;

void rotatett::describe(Schema<rotatett>& s) {
    s.field("rotationSpeed", &rotatett::rotationSpeed); // degrees per second, default 15
}

void rotatett::frame_tick() {
    transform().rotate_local(
        {0.0f, static_cast<float>(rotationSpeed) * engine().delta_time(), 0.0f});
}

} // namespace tarmac

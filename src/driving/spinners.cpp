#include "driving/spinners.hpp"

#include "platform/core/engine.hpp"

namespace tarmac {

void rotate::describe(Schema<rotate>& s) {
    s.state("speed", &rotate::speed); // degrees per second, 50
}

void rotate::frame_tick() {
    transform().rotate_local({0.0f, 0.0f, speed * engine().delta_time()});
}

void rotate2::describe(Schema<rotate2>& s) {
    s.state("speed", &rotate2::speed); // degrees per second, 50
}

void rotate2::frame_tick() {
    transform().rotate_local({-speed * engine().delta_time(), 0.0f, 0.0f});
}

void rotatett::describe(Schema<rotatett>& s) {
    s.field("rotationSpeed", &rotatett::rotationSpeed); // degrees per second, default 15
}

void rotatett::frame_tick() {
    transform().rotate_local(
        {0.0f, static_cast<float>(rotationSpeed) * engine().delta_time(), 0.0f});
}

} // namespace tarmac

/*
 * Turns two held buttons into a ramped axis value. Each tick picks a target, moves m_value towards
 * it by a bounded step and publishes the result as the "touch" value of the axis.
 */
#include "driving/steering_control.hpp"

#include "platform/core/engine.hpp"
#include "platform/input/input.hpp"
#include "platform/ui/widgets.hpp"

#include <algorithm>

namespace tarmac {

void SteeringControl::describe(Schema<SteeringControl>& s) {
    s.field("left", &SteeringControl::left)
        .field("right", &SteeringControl::right)
        .field("axis", &SteeringControl::axis)
        .field("rampRate", &SteeringControl::rampRate);
}

namespace {

bool held(const Ref<GameObject>& object) {
    const Button* button = object->get_component<Button>();
    return button && button->pressed();
}

} // namespace

void SteeringControl::frame_tick() {
    // Both buttons held cancel to 0, the same target as neither.
    const float target = (held(right) ? 1.0f : 0.0f) - (held(left) ? 1.0f : 0.0f);
    const float step = rampRate * engine().unscaled_delta_time();
    // Clamping at the target prevents overshoot: from 0.95 towards 1 with a step of 0.08 the
    // result is 1, not 1.03.
    m_value =
        target > m_value ? std::min(target, m_value + step) : std::max(target, m_value - step);
    engine().input().set_axis(axis, "touch", m_value);
}

void SteeringControl::on_disable() {
    // Resets the ramp as well as the published value, so steering starts again from the centre.
    m_value = 0.0f;
    engine().input().set_axis(axis, "touch", 0.0f);
}

} // namespace tarmac

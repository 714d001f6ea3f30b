/*
 * Keeps one value per pair of axis and source and a list of the key names held down, and answers
 * reads by walking those lists. Several sources may feed one axis at once, and axis() settles them
 * by adding before it clamps.
 */
#include "platform/input/input.hpp"

#include <algorithm>

namespace tarmac {

float Input::axis(std::string_view name) const {
    constexpr float pixels_per_unit = 10.0f;
    if (name == "Mouse X") return m_pointer_delta.x / pixels_per_unit;
    if (name == "Mouse Y") return -m_pointer_delta.y / pixels_per_unit; // +y is down on screen
    float sum = 0.0f;
    for (const Feed& f : m_feeds)
        if (f.axis == name) sum += f.value;
    // Keyboard 1 and gamepad 0.5 add up to 1.5 and read as 1; keyboard -1 and touch 1 cancel to 0.
    return std::clamp(sum, -1.0f, 1.0f);
}

void Input::set_axis(std::string_view name, std::string_view source, float value) {
    for (Feed& f : m_feeds)
        if (f.axis == name && f.source == source) {
            f.value = value;
            return;
        }
    m_feeds.push_back({std::string(name), std::string(source), value});
}

void Input::clear_source(std::string_view source) {
    // Zeroed entries stay listed, so the next set_axis for the pair reuses them.
    for (Feed& f : m_feeds)
        if (f.source == source) f.value = 0.0f;
}

bool Input::key(std::string_view name) const {
    return std::find(m_keys_down.begin(), m_keys_down.end(), name) != m_keys_down.end();
}

void Input::set_key(std::string_view name, bool down) {
    auto it = std::find(m_keys_down.begin(), m_keys_down.end(), name);
    if (down && it == m_keys_down.end()) m_keys_down.emplace_back(name);
    if (!down && it != m_keys_down.end()) m_keys_down.erase(it);
}

void Input::release_all() {
    for (Feed& f : m_feeds)
        f.value = 0.0f;
    m_keys_down.clear();
    m_pointer_held = false;
}

} // namespace tarmac

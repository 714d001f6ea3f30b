#pragma once

#include <glm/glm.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace tarmac {

// Keys, virtual axes and the primary pointer, as the frame sees them. The app feeds it from
// SDL (keyboard, touch controls, gamepad), the automation script from its commands. Reads
// happen every frame and never allocate.
class Input {
  public:
    // A named axis ("Horizontal"): the sum of what its sources feed, clamped to -1..1; 0 while
    // nothing feeds it. "Mouse X" and "Mouse Y" are the primary pointer's movement this frame,
    // one unit per ten reference pixels, unclamped, "Mouse Y" positive when it moved up.
    float axis(std::string_view name) const;
    // One source's value for an axis ("keyboard", "touch", "gamepad", "script"); 0 stops feeding.
    void set_axis(std::string_view name, std::string_view source, float value);
    void clear_source(std::string_view source);

    // Keys by name: "space", "escape", "left", "right", "up", "down", "a".."z".
    bool key(std::string_view name) const;
    void set_key(std::string_view name, bool down);

    bool pointer_held() const { return m_pointer_held; }
    void set_pointer_held(bool held) { m_pointer_held = held; }
    // Movement of the primary pointer since the last frame, in reference pixels.
    glm::vec2 pointer_delta() const { return m_pointer_delta; }
    void add_pointer_delta(glm::vec2 d) { m_pointer_delta += d; }

    // Whether a gamepad is connected just now: the on-screen driving controls step aside.
    bool gamepad_connected() const { return m_gamepad_connected; }
    void set_gamepad_connected(bool connected) { m_gamepad_connected = connected; }

    // After each frame: movement is per frame.
    void end_frame() { m_pointer_delta = {0.0f, 0.0f}; }
    // Focus lost or the app went to the background: nothing stays held (a gamepad stays
    // connected).
    void release_all();

  private:
    struct Feed {
        std::string axis;
        std::string source;
        float value;
    };
    std::vector<Feed> m_feeds;
    std::vector<std::string> m_keys_down;
    bool m_pointer_held = false;
    bool m_gamepad_connected = false;
    glm::vec2 m_pointer_delta{0.0f};
};

} // namespace tarmac

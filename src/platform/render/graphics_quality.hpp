#pragma once

#include <optional>
#include <string_view>

#include "platform/render/renderer.hpp"

namespace tarmac {

// The progress store entry that keeps the player's graphics setting: "high", "low", or
// "auto" (also when absent), which leaves the choice to the game's own measurement.
inline constexpr const char* graphics_quality_key = "tarmac.graphics.quality";

enum class GraphicsChoice { automatic, high, low };

GraphicsChoice graphics_choice_named(std::string_view stored);
const char* graphics_choice_name(GraphicsChoice choice); // "auto", "high" or "low"

// Chooses the setting by itself from how long frames take: it starts on high, lets the first
// frames that draw the world settle (shaders compiling, buffers growing), then averages some
// more and keeps high only if they hold 45 frames a second. The choice holds for the run.
class GraphicsJudge {
  public:
    static constexpr int warm_up = 90;    // frames
    static constexpr int measured = 180;  // frames
    static constexpr double slowest_high = 1.0 / 45.0; // seconds a frame

    // One frame's wall time; only frames that drew the world on high count.
    void frame(double seconds, bool drew_world, ShadowQuality drawn_with);
    // What to draw with for a choice: the player's, else the measured one (high until then).
    ShadowQuality quality(GraphicsChoice choice) const;
    std::optional<ShadowQuality> verdict() const { return m_verdict; }
    // The average of the measured frames, seconds; 0 before.
    double average() const { return m_counted ? m_sum / m_counted : 0.0; }

  private:
    int m_seen = 0, m_counted = 0;
    double m_sum = 0.0;
    std::optional<ShadowQuality> m_verdict;
};

} // namespace tarmac

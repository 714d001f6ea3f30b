/*
 * Translates the stored graphics setting to and from its names, and settles the automatic choice
 * from the average time of frames drawn on high.
 */
#include "platform/render/graphics_quality.hpp"

namespace tarmac {

GraphicsChoice graphics_choice_named(std::string_view stored) {
    if (stored == "high") return GraphicsChoice::high;
    if (stored == "low") return GraphicsChoice::low;
    return GraphicsChoice::automatic;
}

const char* graphics_choice_name(GraphicsChoice choice) {
    switch (choice) {
    case GraphicsChoice::high:
        return "high";
    case GraphicsChoice::low:
        return "low";
    case GraphicsChoice::automatic:
        break;
    }
    return "auto";
}

void GraphicsJudge::frame(double seconds, bool drew_world, ShadowQuality drawn_with) {
    if (m_verdict || !drew_world || drawn_with != ShadowQuality::high) return;
    // Written as a negation so that NaN is turned away too.
    if (!(seconds > 0.0) || seconds > 1.0) return; // a stall (a load, a window drag) says nothing
    // Frames 1 to 90 are dropped and 91 to 270 summed. A sum of 3.6 s averages 0.020 s and keeps
    // high; 4.5 s averages 0.025 s and gives low.
    if (++m_seen <= warm_up) return;
    m_sum += seconds;
    if (++m_counted < measured) return;
    m_verdict = average() <= slowest_high ? ShadowQuality::high : ShadowQuality::low;
}

ShadowQuality GraphicsJudge::quality(GraphicsChoice choice) const {
    switch (choice) {
    case GraphicsChoice::high:
        return ShadowQuality::high;
    case GraphicsChoice::low:
        return ShadowQuality::low;
    case GraphicsChoice::automatic:
        break;
    }
    return m_verdict.value_or(ShadowQuality::high);
}

} // namespace tarmac

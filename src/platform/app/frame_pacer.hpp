#pragma once

#include <chrono>

namespace tarmac {

// Holds the loop to the engine's target frame rate when the machine could go faster: each
// frame is given its own deadline one period after the previous one, slept to coarsely and
// waited out finely, so the rate stays steady instead of drifting with sleep granularity.
class FramePacer {
  public:
    using Clock = std::chrono::steady_clock;

    // Waits until the next frame is due; returns the seconds since the last frame began.
    double wait_for_next_frame(int target_fps);
    // After a pause in the background: no catching up on the time away.
    void reset() { m_started = false; }

  private:
    Clock::time_point m_deadline;
    Clock::time_point m_last;
    bool m_started = false;
};

} // namespace tarmac

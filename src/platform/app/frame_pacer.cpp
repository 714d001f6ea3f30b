#include "platform/app/frame_pacer.hpp"

#include <thread>

namespace tarmac {

double FramePacer::wait_for_next_frame(int target_fps) {
    const Clock::time_point now = Clock::now();
    if (!m_started) {
        m_started = true;
        m_last = now;
        m_deadline = now;
        return 0.0;
    }
    if (target_fps > 0) {
        const auto period = std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<double>(1.0 / target_fps));
        m_deadline += period;
        // A frame that ran long starts the schedule again rather than rushing to catch up.
        if (m_deadline < now) m_deadline = now;
        // Sleep most of the way (the OS wakes us late by up to a millisecond or so), then yield.
        const auto coarse = m_deadline - std::chrono::milliseconds(2);
        if (coarse > now) std::this_thread::sleep_until(coarse);
        while (Clock::now() < m_deadline)
            std::this_thread::yield();
    }
    const Clock::time_point frame_start = Clock::now();
    const double dt = std::chrono::duration<double>(frame_start - m_last).count();
    m_last = frame_start;
    return dt;
}

} // namespace tarmac

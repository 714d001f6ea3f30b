/*
 * Callbacks posted from other threads collect in one list, and deliver() swaps that list out once
 * a frame and runs it on the calling thread, after the clocks have been stepped.
 */
#include "platform/core/service_queue.hpp"

#include "platform/core/engine.hpp"

#include <algorithm>

namespace tarmac {

void ServiceQueue::post(Ref<Component> receiver, std::string_view step, Callback callback) {
    const std::lock_guard lock(m_mutex);
    m_waiting.push_back({receiver, step, std::move(callback), {}});
}

void ServiceQueue::post(std::function<void()> work) {
    const std::lock_guard lock(m_mutex);
    m_waiting.push_back({{}, {}, {}, std::move(work)});
}

void ServiceQueue::add_clock(ServiceClock& clock) {
    m_clocks.push_back(&clock);
}

void ServiceQueue::remove_clock(ServiceClock& clock) {
    std::erase(m_clocks, &clock);
}

std::size_t ServiceQueue::waiting() const {
    const std::lock_guard lock(m_mutex);
    return m_waiting.size();
}

void ServiceQueue::deliver(Engine& engine, double unscaled_seconds) {
    for (ServiceClock* clock : m_clocks)
        clock->advance(unscaled_seconds);
    {
        // The lock is held for the swap only. Callbacks run without it, so one that calls post()
        // does not deadlock, and its entry lands in the other list for the next deliver().
        const std::lock_guard lock(m_mutex);
        std::swap(m_waiting, m_running);
    }
    for (Entry& e : m_running) {
        if (e.work) {
            e.work();
        } else if (Component* c = e.receiver.try_get()) {
            engine.dispatch(*c, e.step, [&] { e.callback(*c); });
        }
    }
    m_running.clear();
}

} // namespace tarmac

#pragma once

#include "platform/core/compat.hpp"

#include <exception>
#include <utility>

namespace tarmac {

// A resumable routine: a C++20 coroutine that the engine resumes once per frame, after the
// frame ticks. Its first step runs at once, inside Engine::start_routine. Inside it,
// `co_await next_frame()` waits for the next frame whatever the world clock scale, and
// `co_await wait_world_seconds(s)` waits for s seconds of world time (frozen while the scale is 0).
class Routine {
  public:
    enum class Wait { none, next_frame, world_seconds };

    struct promise_type {
        Wait wait = Wait::none;
        float seconds = 0.0f;
        std::exception_ptr error;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : m_handle(h) {}
    Routine(Routine&& other) noexcept : m_handle(std::exchange(other.m_handle, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            destroy();
            m_handle = std::exchange(other.m_handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { destroy(); }

    bool valid() const { return static_cast<bool>(m_handle); }
    bool done() const { return !m_handle || m_handle.done(); }
    // Runs the next step; rethrows what the step threw (the routine is then done).
    void resume() {
        m_handle.promise().wait = Wait::none;
        m_handle.resume();
        if (auto error = std::exchange(m_handle.promise().error, nullptr))
            std::rethrow_exception(error);
    }
    Wait wait() const { return m_handle.promise().wait; }
    float wait_seconds() const { return m_handle.promise().seconds; }

  private:
    void destroy() {
        if (m_handle) m_handle.destroy();
        m_handle = {};
    }

    Handle m_handle;
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait = Routine::Wait::next_frame;
    }
    void await_resume() const noexcept {}
};

struct WaitWorldSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait = Routine::Wait::world_seconds;
        h.promise().seconds = seconds;
    }
    void await_resume() const noexcept {}
};

inline NextFrame next_frame() {
    return {};
}
inline WaitWorldSeconds wait_world_seconds(float seconds) {
    return {seconds};
}

} // namespace tarmac

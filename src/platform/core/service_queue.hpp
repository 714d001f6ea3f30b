#pragma once

#include "platform/core/ref.hpp"

#include <functional>
#include <mutex>
#include <string_view>
#include <vector>

namespace tarmac {

class Component;
class Engine;

// A platform service that keeps time of its own (a test advert's countdown): stepped at the
// start of every frame on unscaled frame time, so it runs on while the world is frozen.
class ServiceClock {
  public:
    virtual ~ServiceClock() = default;
    virtual void advance(double unscaled_seconds) = 0;
};

// Where the ad and purchase services leave their callbacks for the main thread. A real
// network or store client calls back from threads of its own, and the game's components are
// main-thread only, so every callback waits here until the frame's first step delivers it.
// This is the game's one lock: it guards only the list of waiting callbacks.
class ServiceQueue {
  public:
    using Callback = std::function<void(Component&)>;

    // A callback for `receiver`, run through the error dispatcher as its step `step` (a
    // string with static storage); dropped, never run, when the receiver is gone by then.
    // Any thread.
    void post(Ref<Component> receiver, std::string_view step, Callback callback);
    // The service's own work on the main thread (no component is called through it). Any thread.
    void post(std::function<void()> work);

    // Main thread only. Clocks are stepped in the order they were added.
    void add_clock(ServiceClock& clock);
    void remove_clock(ServiceClock& clock);

    // The frame's first step: steps the clocks, then runs what waits, oldest first. What the
    // callbacks post meanwhile waits for the next frame.
    void deliver(Engine& engine, double unscaled_seconds);
    // Callbacks waiting just now.
    std::size_t waiting() const;

  private:
    struct Entry {
        Ref<Component> receiver; // unset for the service's own work
        std::string_view step;
        Callback callback;
        std::function<void()> work;
    };

    mutable std::mutex m_mutex;
    std::vector<Entry> m_waiting; // guarded by m_mutex
    std::vector<Entry> m_running; // main thread; kept for its capacity
    std::vector<ServiceClock*> m_clocks;
};

} // namespace tarmac

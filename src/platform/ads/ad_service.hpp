#pragma once

#include "platform/core/ref.hpp"
#include "platform/core/service_queue.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarmac {

class Component;

// The outcome of one shown advert.
enum class ShowResult { failed = 0, skipped = 1, finished = 2 };

// Where a banner stands on the screen.
enum class BannerPosition {
    top_left = 0,
    top_center = 1,
    top_right = 2,
    bottom_left = 3,
    bottom_center = 4,
    bottom_right = 5,
    center = 6,
};

std::string_view show_result_name(ShowResult result); // "failed", "skipped", "finished"
std::optional<ShowResult> show_result_named(std::string_view name);

// Told what the ad service does, always on the main thread (through the service queue).
// The operations come in this slot order: ready, error, started, finished.
class AdListener {
  public:
    virtual ~AdListener() = default;
    // A placement can be shown now.
    virtual void on_ad_ready(const std::string& placement) = 0;
    // Something went wrong; a show that could not run also ends in a failed finish.
    virtual void on_ad_error(const std::string& message) = 0;
    virtual void on_ad_started(const std::string& placement) = 0;
    // Once for every shown advert.
    virtual void on_ad_finished(const std::string& placement, ShowResult result) = 0;
};

// What the automation script may do to an ad service that lets it (the local test-mode one).
class AdServiceControls {
  public:
    enum class Button { close, skip };

    virtual ~AdServiceControls() = default;
    // Initialisation finishes now, as if it had been asked for.
    virtual void finish_initialising() = 0;
    // The placement is ready now (at initialisation when not initialised yet); false when there
    // is no such placement.
    virtual bool make_ready(std::string_view placement) = 0;
    // The next show of the placement ends with `result` at the start of the next frame, whatever
    // its readiness or the screen; false when there is no such placement.
    virtual bool set_next_result(std::string_view placement, ShowResult result) = 0;
    // Presses that button of the advert on screen, if it shows one.
    virtual void press(Button button) = 0;
    // "initialised=yes|no ready=P,P|- showing=P|- buttons=close,skip|- banner=P|- position=N|-"
    virtual std::string state() const = 0;
};

// An advertising network as the game sees it. Every call returns at once; what follows
// reaches the listeners later, on the main thread. No ad service touches the world clock.
class AdService {
  public:
    virtual ~AdService() = default;

    // Starts initialising with the network's identifier of this game; a repeated call does no
    // harm.
    virtual void initialize(std::string_view game_id, bool test_mode) = 0;
    virtual bool is_initialized() const = 0;
    virtual bool is_ready(std::string_view placement) const = 0;
    // Of the default placement.
    virtual bool is_ready() const = 0;
    // Presents an advert; its outcome reaches every listener's on_ad_finished.
    virtual void show(std::string_view placement) = 0;
    virtual void show() = 0;
    // The banner is displayed and stays.
    virtual void show_banner(std::string_view placement) = 0;
    virtual void set_banner_position(BannerPosition position) = 0;
    // `listener` is told what happens for as long as `owner`, the component that it is, lives:
    // once the owner is destroyed (its scene unloaded) it is dropped, never called.
    virtual void add_listener(Component& owner, AdListener& listener) = 0;

    // The script's hooks, or nullptr when the service takes none (a real network's client).
    virtual AdServiceControls* controls() { return nullptr; }
};

// The listeners of an ad service, each held by a weak reference to its component, and
// reports to them posted on the service queue.
class AdListeners {
  public:
    explicit AdListeners(ServiceQueue& queue) : m_queue(queue) {}

    void add(Component& owner, AdListener& listener);
    // Each posts one report to every live listener; dropped listeners are forgotten.
    void ready(const std::string& placement);
    void error(const std::string& message);
    void started(const std::string& placement);
    void finished(const std::string& placement, ShowResult result);

    std::size_t size() const { return m_entries.size(); }

  private:
    struct Entry {
        Ref<Component> owner;
        AdListener* listener;
    };
    template <class F> void post(std::string_view step, F report);

    ServiceQueue& m_queue;
    std::vector<Entry> m_entries;
};

// The network's identifier of this game, from the build (TARMAC_AD_GAME_ID): seven digits.
std::string_view configured_game_id();

} // namespace tarmac

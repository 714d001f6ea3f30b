#pragma once

#include "platform/ads/ad_service.hpp"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace tarmac::testing {

// An ad service that does only what the test says and writes down every call, in order:
// "initialize 1234567 true", "is_initialized", "is_ready rewardedVideo", "is_ready",
// "show fullpic", "show", "show_banner Banner", "set_banner_position 4", "add_listener".
// Its reports go through the service queue, as a real client's do.
class ScriptedAdService final : public AdService {
  public:
    explicit ScriptedAdService(ServiceQueue& queue) : m_listeners(queue) {}

    void initialize(std::string_view id, bool test_mode) override {
        note("initialize " + std::string(id) + (test_mode ? " true" : " false"));
    }
    bool is_initialized() const override {
        note("is_initialized");
        return initialised;
    }
    bool is_ready(std::string_view placement) const override {
        note("is_ready " + std::string(placement));
        return ready.count(std::string(placement)) > 0;
    }
    bool is_ready() const override {
        note("is_ready");
        return ready.count(default_placement) > 0;
    }
    void show(std::string_view placement) override { note("show " + std::string(placement)); }
    void show() override { note("show"); }
    void show_banner(std::string_view placement) override {
        note("show_banner " + std::string(placement));
    }
    void set_banner_position(BannerPosition p) override {
        note("set_banner_position " + std::to_string(static_cast<int>(p)));
    }
    void add_listener(Component& owner, AdListener& listener) override {
        note("add_listener");
        m_listeners.add(owner, listener);
    }

    // Reports to every live listener, delivered at the start of the next frame.
    void report_ready(const std::string& placement) { m_listeners.ready(placement); }
    void report_finished(const std::string& placement, ShowResult result) {
        m_listeners.finished(placement, result);
    }
    void report_error(const std::string& message) { m_listeners.error(message); }
    void report_started(const std::string& placement) { m_listeners.started(placement); }

    long count(const std::string& call) const {
        return std::count(calls.begin(), calls.end(), call);
    }

    bool initialised = false;
    std::set<std::string> ready;
    std::string default_placement = "video";
    mutable std::vector<std::string> calls;

  private:
    void note(std::string call) const { calls.push_back(std::move(call)); }
    AdListeners m_listeners;
};

} // namespace tarmac::testing

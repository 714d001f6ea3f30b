/*
 * Carries advert events to listeners by way of the service queue, and maps show results to and
 * from their names. An ad service registers listeners with add() and reports through ready(),
 * error(), started() or finished(). These copy their arguments into a closure, so the text
 * outlives the call, and post() queues one delivery per living listener.
 */
#include "platform/ads/ad_service.hpp"

#include "platform/core/component.hpp"

#include <array>

namespace tarmac {

namespace {
// Indexed by the enum's value, so the order must follow ShowResult: finished is 2 and reads entry
// 2.
constexpr std::array<std::string_view, 3> result_names = {"failed", "skipped", "finished"};
}

std::string_view show_result_name(ShowResult result) {
    return result_names[static_cast<std::size_t>(result)];
}

std::optional<ShowResult> show_result_named(std::string_view name) {
    for (std::size_t i = 0; i < result_names.size(); ++i)
        if (result_names[i] == name) return static_cast<ShowResult>(i);
    return std::nullopt;
}

std::string_view configured_game_id() {
    return TARMAC_AD_GAME_ID;
}

void AdListeners::add(Component& owner, AdListener& listener) {
    // Dead entries go first, so a new listener that reuses a dead one's address is not taken for a
    // duplicate by the loop below.
    std::erase_if(m_entries, [](const Entry& e) { return !e.owner.alive(); });
    for (const Entry& e : m_entries)
        if (e.listener == &listener) return;
    m_entries.push_back({Ref<Component>(&owner), &listener});
}

template <class F> void AdListeners::post(std::string_view step, F report) {
    std::erase_if(m_entries, [](const Entry& e) { return !e.owner.alive(); });
    for (const Entry& e : m_entries) {
        AdListener* listener = e.listener;
        // The queue drops the call when the owner is gone by delivery time, so the pointer is
        // only used while its component lives.
        m_queue.post(e.owner, step, [listener, report](Component&) { report(*listener); });
    }
}

void AdListeners::ready(const std::string& placement) {
    post("on_ad_ready", [placement](AdListener& l) { l.on_ad_ready(placement); });
}

void AdListeners::error(const std::string& message) {
    post("on_ad_error", [message](AdListener& l) { l.on_ad_error(message); });
}

void AdListeners::started(const std::string& placement) {
    post("on_ad_started", [placement](AdListener& l) { l.on_ad_started(placement); });
}

void AdListeners::finished(const std::string& placement, ShowResult result) {
    post("on_ad_finished",
         [placement, result](AdListener& l) { l.on_ad_finished(placement, result); });
}

} // namespace tarmac

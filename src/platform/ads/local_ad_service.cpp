/*
 * Simulates an advertising network with timers and a hand-drawn advert and banner. The
 * configuration becomes one slot per placement; initialize() starts a timer, advance() moves it on
 * and then loads the slots, and a loaded slot is reported ready. show() takes a ready slot to the
 * screen, where draw() paints it and press() ends it, which starts that slot's next load.
 * Listeners hear of all this through m_listeners, whose reports are queued and not delivered
 * inside the call.
 */
#include "platform/ads/local_ad_service.hpp"

#include "platform/core/log.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tarmac {
namespace {

// Slack for summed frame times: ten steps of 0.1 add up to slightly less than 1.0, and without it
// a one-second timer would need an eleventh frame.
constexpr double epsilon = 1e-9;

namespace look = overlay_look;
constexpr glm::vec4 advert_backdrop{0.04f, 0.06f, 0.11f, 1.0f};
constexpr glm::vec4 bar_back{0.25f, 0.27f, 0.32f, 1.0f};
constexpr glm::vec4 banner_colour{0.97f, 0.84f, 0.28f, 1.0f};
constexpr glm::vec4 banner_text{0.12f, 0.1f, 0.05f, 1.0f};
constexpr glm::vec2 advert_button{240.0f, 84.0f};
constexpr glm::vec2 bar_size{600.0f, 14.0f};

} // namespace

// Checks each placement as it is read, and the default one last, once the whole list is known. The
// rest of the service relies on these rules: identifiers are unique, so a lookup by name has one
// answer, and the default names an advert that show() without arguments can present.
TestAdConfig read_test_ad_config(const DataReader& r) {
    const nlohmann::json& root = r.root();
    r.object(root, "", {"initialise_seconds", "default_placement", "placements"});
    TestAdConfig config;
    config.initialise_seconds = *r.seconds(root, "initialise_seconds", "");
    config.default_placement = r.word(root, "default_placement", "");
    const nlohmann::json& list = r.list(root, "placements", "");
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string at = "/placements/" + std::to_string(i);
        const nlohmann::json& p = list[i];
        r.object(p, at, {"id", "load_seconds", "banner", "length_seconds", "skip_after_seconds"});
        TestPlacement placement;
        placement.id = r.word(p, "id", at);
        for (const TestPlacement& before : config.placements)
            if (before.id == placement.id) r.fail(at + "/id", "\"" + placement.id + "\" twice");
        placement.load_seconds = *r.seconds(p, "load_seconds", at);
        placement.banner = r.flag(p, "banner", at, false);
        if (placement.banner) {
            if (p.contains("length_seconds") || p.contains("skip_after_seconds"))
                r.fail(at, "a banner has no length and no Skip");
        } else {
            placement.length_seconds = *r.seconds(p, "length_seconds", at);
            // The key may be absent, which leaves the optional empty, and Skip is then never
            // offered.
            placement.skip_after_seconds = r.seconds(p, "skip_after_seconds", at, false);
            // Equal times are accepted, but Close takes precedence at that moment, so Skip does
            // not appear.
            if (placement.skip_after_seconds &&
                *placement.skip_after_seconds > placement.length_seconds)
                r.fail(at + "/skip_after_seconds", "Skip would come after the end");
        }
        config.placements.push_back(std::move(placement));
    }
    const auto def =
        std::find_if(config.placements.begin(), config.placements.end(),
                     [&](const TestPlacement& p) { return p.id == config.default_placement; });
    if (def == config.placements.end())
        r.fail("/default_placement", "\"" + config.default_placement + "\" is not a placement");
    if (def->banner) r.fail("/default_placement", "the default placement cannot be a banner");
    return config;
}

LocalAdService::LocalAdService(std::optional<TestAdConfig> config, std::string game_id, Log& log,
                               ServiceQueue& queue)
    : m_on(config.has_value()), m_config(config ? std::move(*config) : TestAdConfig{}),
      m_game_id(std::move(game_id)), m_log(log), m_queue(queue), m_listeners(queue) {
    // The slots are created here and the vector does not change size afterwards, so the indices
    // kept in m_showing and m_banner stay valid for the life of the service.
    for (const TestPlacement& p : m_config.placements)
        m_slots.push_back(Slot{p, false, false, 0.0, false, std::nullopt});
    m_queue.add_clock(*this);
}

LocalAdService::~LocalAdService() {
    // The queue must outlive the service: it is told here to drop the clock registered by the
    // constructor, which would otherwise refer to a destroyed object.
    m_queue.remove_clock(*this);
}

LocalAdService::Slot* LocalAdService::slot(std::string_view placement) {
    for (Slot& s : m_slots)
        if (s.config.id == placement) return &s;
    return nullptr;
}

const LocalAdService::Slot* LocalAdService::slot(std::string_view placement) const {
    return const_cast<LocalAdService*>(this)->slot(placement);
}

// --- the service -------------------------------------------------------------------------

void LocalAdService::initialize(std::string_view game_id, bool /*test_mode*/) {
    // There are no live adverts here to keep out of a test build: the flag changes nothing.
    if (!m_on) return;
    if (game_id != m_game_id) {
        m_log.error("ads: initialise with \"" + std::string(game_id) +
                    "\" refused: it is not this game's identifier");
        return;
    }
    // Only the first accepted call starts the timer. Components in several scenes may each ask,
    // and a later call neither restarts the wait nor undoes a finished initialisation.
    if (m_init == Init::idle) {
        m_init = Init::initialising;
        m_initialising = 0.0;
    }
}

bool LocalAdService::is_ready(std::string_view placement) const {
    const Slot* s = slot(placement);
    return is_initialized() && s && s->ready;
}

bool LocalAdService::is_ready() const {
    return is_ready(m_config.default_placement);
}

// A refused show still produces a finish report, after the error and with no started report, so a
// caller waiting for the outcome is not left hanging.
void LocalAdService::refuse(std::string_view placement, const std::string& why) {
    const std::string id(placement);
    m_listeners.error(id + ": " + why);
    m_listeners.finished(id, ShowResult::failed);
}

// Tries the script's forced result first, then the reasons to refuse, and only then puts the
// advert on screen. The order of the checks decides which message is reported: an unknown name
// given before initialisation is refused as "not initialised".
void LocalAdService::show(std::string_view placement) {
    Slot* s = slot(placement);
    if (s && s->next) {
        // The exchange empties the slot's forced result as it reads it, so it serves one show.
        // Nothing is put on screen, and the slot's readiness stays as it was.
        const ShowResult result = *std::exchange(s->next, std::nullopt);
        m_listeners.started(s->config.id);
        m_listeners.finished(s->config.id, result);
        return;
    }
    if (!m_on) return refuse(placement, "the ad service is off");
    if (!is_initialized()) return refuse(placement, "not initialised");
    if (!s) return refuse(placement, "no such placement");
    if (s->config.banner) return refuse(placement, "a banner placement, not an advert");
    if (!s->ready) return refuse(placement, "not ready");
    if (m_showing) return refuse(placement, "another advert is showing");
    // The loaded advert is used up here; the slot is loaded again when this one ends.
    s->ready = false;
    m_showing = static_cast<std::size_t>(s - m_slots.data());
    m_shown = 0.0;
    // Writes the text at once, so the first draw does not show what the previous advert left
    // there.
    update_countdown();
    m_listeners.started(s->config.id);
}

void LocalAdService::show() {
    show(m_config.default_placement);
}

// A refused banner yields an error but no finish report, since a banner has no outcome. Showing
// one does not use up its readiness, and a second banner replaces the first.
void LocalAdService::show_banner(std::string_view placement) {
    const Slot* s = slot(placement);
    const std::string id(placement);
    if (!is_initialized()) return m_listeners.error(id + ": not initialised");
    if (!s || !s->config.banner) return m_listeners.error(id + ": no such banner placement");
    if (!s->ready) return m_listeners.error(id + ": not ready");
    m_banner = static_cast<std::size_t>(s - m_slots.data());
}

// --- time --------------------------------------------------------------------------------

void LocalAdService::become_ready(Slot& s) {
    s.ready = true;
    // Ends a load still under way, so that a slot made ready early by the script is not reported
    // again when its timer would have run out.
    s.loading = false;
    m_listeners.ready(s.config.id);
}

// Slots the script marked beforehand are ready at once; the others start loading from zero.
void LocalAdService::complete_initialisation() {
    m_init = Init::done;
    for (Slot& s : m_slots) {
        if (s.ready_at_init) {
            become_ready(s);
        } else if (!s.ready) {
            s.loading = true;
            s.loaded = 0.0;
        }
    }
}

// Moves loads on before the initialisation timer, so a load begun by that timer gets none of the
// current frame. At 0.1 s a frame, with 0.5 s to initialise and 1.0 s to load, initialisation ends
// on frame 5 and the placement is ready on frame 15.
void LocalAdService::advance(double dt) {
    if (!m_on) return;
    // Loads started in this frame count from the next one.
    for (Slot& s : m_slots) {
        if (!s.loading) continue;
        s.loaded += dt;
        if (s.loaded + epsilon >= s.config.load_seconds) become_ready(s);
    }
    if (m_init == Init::initialising) {
        m_initialising += dt;
        if (m_initialising + epsilon >= m_config.initialise_seconds) complete_initialisation();
    }
    if (m_showing) {
        m_shown += dt;
        update_countdown();
    }
}

// Needs an advert on screen, as it reads *m_showing. Seconds are rounded up: with a length of 5,
// 0.3 s in leaves 4.7 and reads 5. Taking epsilon off first keeps a remainder a hair above 4 from
// reading 5.
void LocalAdService::update_countdown() {
    const TestPlacement& p = m_slots[*m_showing].config;
    const double left = p.length_seconds - m_shown;
    // Whole seconds still to go, 0 once it is over: the text changes only with this.
    const int seconds = left > epsilon ? static_cast<int>(std::ceil(left - epsilon)) : 0;
    // A zero length means nothing has been written yet. Without that test an advert of no length
    // would match the initial 0 seconds and leave the text empty.
    if (m_countdown_length > 0 && seconds == m_countdown_seconds) return;
    m_countdown_seconds = seconds;
    int n = 0;
    if (seconds > 0)
        n = std::snprintf(m_countdown.data(), m_countdown.size(), "Ends in %d s", seconds);
    else
        n = std::snprintf(m_countdown.data(), m_countdown.size(), "Advert over");
    // snprintf returns the length it wanted to write, or a negative number on failure; the clamp
    // keeps the view within the buffer and short of its terminator.
    m_countdown_length = static_cast<std::size_t>(std::clamp(n, 0, int(m_countdown.size()) - 1));
}

bool LocalAdService::offers_close() const {
    return m_showing && m_shown + epsilon >= m_slots[*m_showing].config.length_seconds;
}

bool LocalAdService::offers_skip() const {
    // Close takes over from Skip once the advert has run its length. With a length of 5 and Skip
    // at 2, Skip is offered from 2 s until 5 s.
    if (!m_showing || offers_close()) return false;
    const auto& skip = m_slots[*m_showing].config.skip_after_seconds;
    return skip && m_shown + epsilon >= *skip;
}

// Needs an advert on screen. Clearing m_showing also ends the modal state and frees the service
// for another show, while the slot starts loading afresh.
void LocalAdService::end_advert(ShowResult result) {
    Slot& s = m_slots[*m_showing];
    m_showing.reset();
    m_listeners.finished(s.config.id, result);
    s.loading = true; // the next advert of this placement
    s.loaded = 0.0;
}

// --- the script's controls -----------------------------------------------------------------

void LocalAdService::finish_initialising() {
    if (m_on && m_init != Init::done) complete_initialisation();
}

bool LocalAdService::make_ready(std::string_view placement) {
    Slot* s = slot(placement);
    if (!s) return false;
    if (is_initialized())
        become_ready(*s);
    else
        s->ready_at_init = true;
    return true;
}

bool LocalAdService::set_next_result(std::string_view placement, ShowResult result) {
    Slot* s = slot(placement);
    if (!s) return false;
    s->next = result;
    return true;
}

// Both the script and the player's clicks come through here. A button that is not on offer does
// nothing, so a press that arrives too early or too late cannot end an advert.
void LocalAdService::press(Button button) {
    if (button == Button::close && offers_close()) end_advert(ShowResult::finished);
    if (button == Button::skip && offers_skip()) end_advert(ShowResult::skipped);
}

std::string LocalAdService::state() const {
    std::string ready;
    for (const Slot& s : m_slots)
        if (is_ready(s.config.id)) ready += (ready.empty() ? "" : ",") + s.config.id;
    std::string buttons;
    if (offers_close()) buttons = "close";
    if (offers_skip()) buttons += buttons.empty() ? "skip" : ",skip";
    auto or_dash = [](const std::string& s) { return s.empty() ? std::string("-") : s; };
    return "initialised=" + std::string(is_initialized() ? "yes" : "no") +
           " ready=" + or_dash(ready) +
           " showing=" + (m_showing ? m_slots[*m_showing].config.id : "-") +
           " buttons=" + or_dash(buttons) +
           " banner=" + (m_banner ? m_slots[*m_banner].config.id : "-") +
           " position=" + (m_position ? std::to_string(static_cast<int>(*m_position)) : "-");
}

// --- on screen -----------------------------------------------------------------------------

Rect LocalAdService::banner_rect(glm::vec2 canvas) const {
    const int p = static_cast<int>(m_position.value_or(BannerPosition::bottom_center));
    const glm::vec2 room = canvas - banner_size;
    glm::vec2 at{0.0f};
    if (p == 6) {
        at = room * 0.5f;
    } else {
        // The first six positions form a grid of three columns and two rows. On a 1080 x 1920
        // canvas the free room is 760 x 1870, so bottom_right, 5, gives column 2 and the corner
        // (760, 1870).
        at.x = room.x * 0.5f * static_cast<float>(p % 3); // left, centre, right
        at.y = p < 3 ? 0.0f : room.y;                     // top row, bottom row
    }
    return Rect{at, banner_size};
}

Rect LocalAdService::button_rect(int button, glm::vec2 canvas) const {
    const bool both = offers_close() && offers_skip();
    const float x = canvas.x * 0.5f + (both ? (button == close_button ? 150.0f : -150.0f) : 0.0f);
    return look::centred({x, canvas.y * 0.74f}, advert_button);
}

// The banner goes out first, so the advert's full-canvas backdrop, added later, covers it.
void LocalAdService::draw(std::vector<OverlayShape>& out, glm::vec2 canvas) const {
    if (m_banner) {
        const Rect r = banner_rect(canvas);
        look::quad(out, r, banner_colour, 6.0f);
        look::text(out, r, "Test banner", 26.0f, banner_text);
    }
    if (!m_showing) return;
    const TestPlacement& p = m_slots[*m_showing].config;
    const float cx = canvas.x * 0.5f;
    look::quad(out, Rect{{0.0f, 0.0f}, canvas}, advert_backdrop);
    look::text(out, look::centred({cx, canvas.y * 0.28f}, {900.0f, 100.0f}), "Test advert", 72.0f);
    look::text(out, look::centred({cx, canvas.y * 0.40f}, {900.0f, 54.0f}), p.id, 36.0f,
               look::dim_text);
    look::text(out, look::centred({cx, canvas.y * 0.50f}, {900.0f, 48.0f}),
               std::string_view(m_countdown.data(), m_countdown_length), 32.0f);
    const Rect bar = look::centred({cx, canvas.y * 0.58f}, bar_size);
    look::quad(out, bar, bar_back, bar_size.y * 0.5f);
    // An advert without length counts as complete, which avoids dividing by zero. The cap holds
    // the bar at full width, because m_shown goes on growing until the advert is closed.
    const double done = p.length_seconds > 0.0 ? std::min(1.0, m_shown / p.length_seconds) : 1.0;
    look::quad(out, Rect{bar.min, {bar.size.x * static_cast<float>(done), bar.size.y}},
               look::button, bar_size.y * 0.5f);
    if (offers_skip()) {
        const Rect r = button_rect(skip_button, canvas);
        look::quad(out, r, look::quiet_button, look::corner);
        look::text(out, r, "Skip", 34.0f);
    }
    if (offers_close()) {
        const Rect r = button_rect(close_button, canvas);
        look::quad(out, r, look::button, look::corner);
        look::text(out, r, "Close", 34.0f);
    }
}

// Tests the same rectangles that draw() paints, under the same offers, so what can be hit matches
// what is seen. -1 means no button.
int LocalAdService::button_at(glm::vec2 point, glm::vec2 canvas) const {
    if (offers_close() && button_rect(close_button, canvas).contains(point)) return close_button;
    if (offers_skip() && button_rect(skip_button, canvas).contains(point)) return skip_button;
    return -1;
}

void LocalAdService::click(int button) {
    press(button == close_button ? Button::close : Button::skip);
}

} // namespace tarmac

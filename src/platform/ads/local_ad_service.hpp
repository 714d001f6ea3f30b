#pragma once

#include "platform/ads/ad_service.hpp"
#include "platform/core/data_file.hpp"
#include "platform/ui/overlay.hpp"

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tarmac {

class Log;

// One placement of the local service: a full-screen advert or a banner.
struct TestPlacement {
    std::string id;
    double load_seconds = 1.0;                // from initialisation (or a close) to ready
    bool banner = false;                      // a strip that stays, not a full-screen advert
    double length_seconds = 5.0;              // adverts: until Close is offered
    std::optional<double> skip_after_seconds; // adverts: when Skip is offered; none: unskippable
};

// data/ads_test_mode.json.
struct TestAdConfig {
    double initialise_seconds = 0.5; // from the first initialise to initialised
    std::string default_placement;
    std::vector<TestPlacement> placements;
};

// Reads the service's file strictly; DataFileError names what is wrong.
TestAdConfig read_test_ad_config(const DataReader& reader);

// The ad service of development builds and tests: no network, no real adverts. Its test
// advert covers every scene (and stays across loads) until the player closes or skips it; its
// banner is a 320 x 50 strip. All its timers run on unscaled frame time, so it works while
// the world is frozen and a scripted run repeats exactly.
class LocalAdService final : public AdService,
                             public AdServiceControls,
                             public ServiceClock,
                             public ScreenOverlay {
  public:
    static constexpr glm::vec2 banner_size{320.0f, 50.0f};
    enum ButtonId { close_button = 0, skip_button = 1 };

    // Without a config (its file could not be read) the service stays off: it never
    // initialises, and every show fails. Adds itself to the queue's clocks.
    LocalAdService(std::optional<TestAdConfig> config, std::string game_id, Log& log,
                   ServiceQueue& queue);
    ~LocalAdService() override;
    LocalAdService(const LocalAdService&) = delete;
    LocalAdService& operator=(const LocalAdService&) = delete;

    // AdService
    void initialize(std::string_view game_id, bool test_mode) override;
    bool is_initialized() const override { return m_init == Init::done; }
    bool is_ready(std::string_view placement) const override;
    bool is_ready() const override;
    void show(std::string_view placement) override;
    void show() override;
    void show_banner(std::string_view placement) override;
    void set_banner_position(BannerPosition position) override { m_position = position; }
    void add_listener(Component& owner, AdListener& listener) override {
        m_listeners.add(owner, listener);
    }
    AdServiceControls* controls() override { return this; }

    // AdServiceControls
    void finish_initialising() override;
    bool make_ready(std::string_view placement) override;
    bool set_next_result(std::string_view placement, ShowResult result) override;
    void press(Button button) override;
    std::string state() const override;

    // ServiceClock
    void advance(double unscaled_seconds) override;

    // ScreenOverlay: the banner, and the advert above it.
    void draw(std::vector<OverlayShape>& out, glm::vec2 canvas) const override;
    bool modal() const override { return m_showing.has_value(); }
    int button_at(glm::vec2 point, glm::vec2 canvas) const override;
    void click(int button) override;

    // Whether Close and Skip are offered just now.
    bool offers_close() const;
    bool offers_skip() const;
    // The banner's rect on a canvas, where it stands now.
    Rect banner_rect(glm::vec2 canvas) const;

  private:
    enum class Init { idle, initialising, done };
    struct Slot {
        TestPlacement config;
        bool ready = false;
        bool loading = false;
        double loaded = 0.0;            // seconds of loading so far
        bool ready_at_init = false;     // made ready by the script before initialisation
        std::optional<ShowResult> next; // the script's result for its next show
    };

    Slot* slot(std::string_view placement);
    const Slot* slot(std::string_view placement) const;
    void complete_initialisation();
    void become_ready(Slot& s);
    void refuse(std::string_view placement, const std::string& why);
    void end_advert(ShowResult result);
    void update_countdown();
    Rect button_rect(int button, glm::vec2 canvas) const;

    bool m_on;
    TestAdConfig m_config;
    std::string m_game_id;
    Log& m_log;
    ServiceQueue& m_queue;
    AdListeners m_listeners;
    std::vector<Slot> m_slots;

    Init m_init = Init::idle;
    double m_initialising = 0.0;
    std::optional<std::size_t> m_showing; // the advert on screen
    double m_shown = 0.0;                 // seconds it has been up
    std::optional<std::size_t> m_banner;
    std::optional<BannerPosition> m_position;
    std::array<char, 32> m_countdown{}; // "Ends in 5 s", refreshed when the second changes
    std::size_t m_countdown_length = 0;
    int m_countdown_seconds = 0; // what m_countdown reads, 0 for "Advert over"
};

} // namespace tarmac

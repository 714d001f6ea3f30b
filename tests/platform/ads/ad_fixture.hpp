#pragma once

#include "platform/ads/local_ad_service.hpp"
#include "support/engine_fixture.hpp"

#include <memory>
#include <string>
#include <vector>

namespace tarmac::testing {

// What the recorders heard, in order: "<object> <report>".
inline std::vector<std::string>& reports() {
    static std::vector<std::string> entries;
    return entries;
}

// An ad listener that writes down every report.
class AdRecorder : public Component, public AdListener {
  public:
    static void describe(Schema<AdRecorder>&) {}
    void on_ad_ready(const std::string& p) override { note("ready " + p); }
    void on_ad_error(const std::string& m) override { note("error " + m); }
    void on_ad_started(const std::string& p) override { note("started " + p); }
    void on_ad_finished(const std::string& p, ShowResult r) override {
        note("finished " + p + " " + std::string(show_result_name(r)));
    }
    void note(const std::string& what) { reports().push_back(game_object().name() + " " + what); }
};

// The placements of the shipped file, with round times.
inline TestAdConfig test_ad_config() {
    TestAdConfig c;
    c.initialise_seconds = 0.5;
    c.default_placement = "video";
    c.placements = {{"video", 1.0, false, 6.0, 3.0},
                    {"rewardedVideo", 1.0, false, 8.0, std::nullopt},
                    {"fullpic", 1.0, false, 5.0, 2.0},
                    {"Banner", 1.0, true, 0.0, std::nullopt}};
    return c;
}

// A local ad service over an engine whose scene holds two recorders, A and B, listening.
class LocalAdsFixture : public EngineFixture {
  protected:
    static constexpr const char* game_id = "1234567";

    explicit LocalAdsFixture(std::optional<TestAdConfig> config = test_ad_config()) {
        registry.add<AdRecorder>("AdRecorder");
        make_engine();
        open(0, R"({"objects": [{"name": "A", "components": [{"type": "AdRecorder"}]},
                                {"name": "B", "components": [{"type": "AdRecorder"}]}]})");
        ads =
            std::make_unique<LocalAdService>(std::move(config), game_id, log, engine_->services());
        for (const char* name : {"A", "B"}) {
            auto* r = engine_->scene().find(name)->get_component<AdRecorder>();
            ads->add_listener(*r, *r);
        }
        reports().clear();
    }

    // Initialised, with every placement loaded and the ready reports heard.
    void make_all_ready() {
        ads->initialize(game_id, true);
        frames(30 + 60);
        ASSERT_TRUE(ads->is_ready("rewardedVideo"));
        reports().clear();
    }

    // The texts the overlays draw just now.
    std::vector<std::string> drawn_texts() const {
        std::vector<OverlayShape> shapes;
        ads->draw(shapes, reference_canvas);
        std::vector<std::string> out;
        for (const OverlayShape& s : shapes)
            if (s.kind == OverlayShape::Kind::text) out.emplace_back(s.text);
        return out;
    }

    std::unique_ptr<LocalAdService> ads; // goes before the engine and its queue
};

} // namespace tarmac::testing

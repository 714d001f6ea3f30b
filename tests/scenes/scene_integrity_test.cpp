// Every shipped scene, opened as the game opens it, against the rules its screens keep: what it
// binds and refers to is there, the driving controls and the catalogue are as the race expects,
// every target takes a finger, every label is big enough and fits, and the banner's band at the
// bottom centre stays free. Layout rules hold on a 16:9 screen, a 19.5:9 phone and a 4:3 tablet.
#include "driving/analogue_speed_behaviour.hpp"
#include "driving/coin.hpp"
#include "driving/pedal_buttons.hpp"
#include "driving/score.hpp"
#include "game/tarmac_module.hpp"
#include "platform/app/game.hpp"
#include "platform/app/options.hpp"
#include "platform/purchasing/purchase_button.hpp"
#include "platform/render/font.hpp"
#include "platform/ui/widgets.hpp"
#include "progression/screen_helpers.hpp"
#include "race/countdown.hpp"
#include "race/position_gates.hpp"
#include "race/vechicallist.hpp"

#include <gmock/gmock.h>

#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <set>

using namespace tarmac;
using ::testing::ElementsAre;
namespace fs = std::filesystem;

namespace {

constexpr int scene_count = 9;
constexpr int level_select = 1, showroom = 3;
bool is_level(int i) { return i == 2 || i >= 4; }

// The canvases of a 16:9 screen, a 19.5:9 phone (2340 x 1080) and a 4:3 tablet.
const std::vector<glm::vec2> canvases{{1280, 720}, {1560, 720}, {1280, 960}};

constexpr float min_target = 96, edge = 40, min_label = 28, min_number = 40;
constexpr glm::vec2 banner_band{640, 100};

// The widest text that components write into a label, by the label's object name.
const std::map<std::string, std::vector<std::string>> written = {
    {"Timer", {"GameOver", "59 : 59"}},
    {"Position", {"-4 / 5", "5 / 5"}},
    {"SpeedText", {"300", "-30"}},
    {"GearText", {"6", "-1"}},
    {"DistanceText", {"3000", "-999"}},
    {"WalletText", {"$ 99999", "$ -999"}},
    {"Wallet", {"$ 99999", "$99999"}},
    {"CarInfo", {"Owned", "Muscle $ 700", "Racer $ 1200"}},
    {"SoundLabel", {"Sound: off", "Sound: on"}},
    {"GraphicsLabel", {"Graphics: auto", "Graphics: high", "Graphics: low"}},
    {"ProgressText", {"33.333336%", "100%"}},
    {"Prize", {"$ 199"}},
};

class Scenes : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        dir = fs::temp_directory_path() /
              ("tarmac-integrity-" + std::to_string(std::random_device{}()));
        fs::create_directories(dir);
        Options options;
        options.headless = true;
        options.prefs = (dir / "progress.db").string();
        options.seed = 7;
        game = std::make_unique<Game>(module, options);
        game->log().set_sink([](Log::Level level, std::string_view text) {
            if (level == Log::Level::error) errors.emplace_back(text);
        });
        font = std::make_unique<Font>(Font::load(TARMAC_BINARY_DIR "/fonts/DejaVuSans.ttf"));
    }
    static void TearDownTestSuite() {
        game.reset();
        fs::remove_all(dir);
    }

    // Opens scene `index` and runs its first frames, with the errors they report.
    static Scene& open(int index) {
        errors.clear();
        EXPECT_TRUE(game->engine().open_scene(index)) << (errors.empty() ? "" : errors.back());
        for (int i = 0; i < 3; ++i)
            game->engine().run_frame(1.0 / 60.0);
        return game->engine().scene();
    }

    template <class T> static std::vector<const T*> all(const Scene& scene) {
        std::vector<const T*> out;
        for (std::size_t i = 0; i < scene.size(); ++i) {
            const GameObject& o = scene.at(i);
            if (o.destroyed()) continue;
            for (const auto& c : o.components())
                if (const T* t = dynamic_cast<const T*>(c.get())) out.push_back(t);
        }
        return out;
    }

    static inline fs::path dir;
    static inline TarmacModule module;
    static inline std::unique_ptr<Game> game;
    static inline std::unique_ptr<Font> font;
    static inline std::vector<std::string> errors;
};

std::string where(int scene, const Component& c) {
    return "scene " + std::to_string(scene) + ", \"" + c.game_object().name() + "\"";
}

bool overlaps(const Rect& a, const Rect& b) {
    return a.min.x < b.max().x && b.min.x < a.max().x && a.min.y < b.max().y && b.min.y < a.max().y;
}

// Each scene starts without an error line, but for the one a car copy reports in the showroom
// (it has no pedal buttons to find); every binding has its target and operation.
TEST_F(Scenes, OpenCleanlyAndEveryBindingResolves) {
    for (int i = 0; i < scene_count; ++i) {
        SCOPED_TRACE("scene " + std::to_string(i));
        const Scene& scene = open(i);
        if (i == showroom) {
            EXPECT_THAT(errors, ElementsAre(::testing::HasSubstr(
                                    "CarUserControl.start on \"Car(Clone)\": no object named")));
        } else {
            EXPECT_THAT(errors, ::testing::IsEmpty());
        }
        const auto resolved = [&](const std::vector<Binding>& bindings, const Component& on) {
            for (const Binding& b : bindings) {
                EXPECT_NE(b.target.try_get(), nullptr) << where(i, on);
                EXPECT_NE(b.op, nullptr) << where(i, on);
            }
        };
        for (const Button* b : all<Button>(scene))
            resolved(b->onClick, *b);
        for (const PurchaseButton* p : all<PurchaseButton>(scene)) {
            resolved(p->onPurchaseComplete, *p);
            resolved(p->onPurchaseFailed, *p);
            EXPECT_FALSE(p->onPurchaseComplete.empty()) << where(i, *p);
        }
    }
}

// Each level has exactly one "Forward" and one "BackWard", which the car binds to by name;
// every scene with a catalogue lists the same cars, so "pointer" means one car everywhere.
TEST_F(Scenes, LevelsHaveOnePedalEachAndOneCatalogueIsShared) {
    std::optional<std::vector<std::string>> catalogue;
    for (int i = 0; i < scene_count; ++i) {
        SCOPED_TRACE("scene " + std::to_string(i));
        const Scene& scene = open(i);
        int forward = 0, back = 0;
        for (std::size_t k = 0; k < scene.size(); ++k) {
            forward += scene.at(k).name() == ForwardButton::object_name;
            back += scene.at(k).name() == BackButton::object_name;
        }
        EXPECT_EQ(forward, is_level(i) ? 1 : 0);
        EXPECT_EQ(back, is_level(i) ? 1 : 0);
        const auto lists = all<Vechicallist>(scene);
        EXPECT_EQ(lists.size(), is_level(i) || i == showroom ? 1u : 0u);
        for (const Vechicallist* list : lists) {
            std::vector<std::string> cars;
            for (const TemplateRef& t : list->vechial)
                cars.push_back(t.name());
            if (!catalogue) catalogue = cars;
            EXPECT_EQ(cars, *catalogue);
        }
    }
    ASSERT_TRUE(catalogue);
    EXPECT_EQ(catalogue->size(), 5u);
}

// The level select's cards race levels 1 to 6 (build indices 2, 4 ... 8), each naming its track
// on the loading screen before the load starts; no button binds the repeated unlock.
TEST_F(Scenes, TheLevelCardsLoadEachLevelOnce) {
    const Scene& scene = open(level_select);
    std::multiset<int> loads;
    for (const Button* b : all<Button>(scene))
        for (std::size_t k = 0; k < b->onClick.size(); ++k) {
            const Binding& binding = b->onClick[k];
            ASSERT_NE(binding.op, nullptr);
            EXPECT_NE(binding.op->name, "unlock") << where(level_select, *b);
            if (binding.op->name != "LoadLevel") continue;
            loads.insert(binding.arg);
            ASSERT_GE(k, 1u) << where(level_select, *b);
            EXPECT_EQ(b->onClick[k - 1].op->name, "Show") << where(level_select, *b);
        }
    EXPECT_EQ(loads, (std::multiset<int>{2, 4, 5, 6, 7, 8}));
}

// On each screen shape: every button at least 96 x 96 and 40 from the side edges; every label
// at least 28 (the race's numbers 40) and its text, and the widest a component writes there, on
// one line within its rect; and nothing but what covers the whole screen in the banner's band.
TEST_F(Scenes, TargetsTypeAndTheBannerBand) {
    for (int i = 0; i < scene_count; ++i) {
        const Scene& scene = open(i);
        std::set<const Label*> numbers;
        if (is_level(i)) {
            for (const countdown* c : all<countdown>(scene))
                numbers.insert(&*c->timerUI);
            for (const AnalogueSpeedBehaviour* a : all<AnalogueSpeedBehaviour>(scene)) {
                numbers.insert(&*a->Text);
                numbers.insert(&*a->gearnum);
            }
            for (const score* s : all<score>(scene))
                numbers.insert(&*s->scoretext);
            for (const LabelledPositionGate* g : all<LabelledPositionGate>(scene))
                numbers.insert(&*g->Text);
            EXPECT_GE(numbers.size(), 5u);
        }
        for (const glm::vec2 canvas : canvases) {
            SCOPED_TRACE("scene " + std::to_string(i) + " on " + std::to_string(int(canvas.x)) +
                         "x" + std::to_string(int(canvas.y)));
            const Rect band{{(canvas.x - banner_band.x) / 2, canvas.y - banner_band.y}, banner_band};
            for (std::size_t k = 0; k < scene.size(); ++k) {
                const GameObject& o = scene.at(k);
                const UiRect* r = o.get_component<UiRect>();
                if (o.destroyed() || !r) continue;
                const Rect rect = r->rect(canvas);
                const std::string name = "\"" + o.name() + "\"";
                const bool whole_screen = rect.min.x <= 0 && rect.min.y <= 0 &&
                                          rect.max().x >= canvas.x && rect.max().y >= canvas.y;
                const bool drawn = o.get_component<Label>() || o.get_component<UiImage>() ||
                                   o.get_component<Button>() || o.get_component<Slider>();
                if (drawn && !whole_screen) {
                    EXPECT_FALSE(overlaps(rect, band)) << name << " lies in the banner's band";
                }
                if (o.get_component<Button>()) {
                    EXPECT_GE(rect.size.x, min_target) << name;
                    EXPECT_GE(rect.size.y, min_target) << name;
                    EXPECT_GE(rect.min.x, edge) << name;
                    EXPECT_LE(rect.max().x, canvas.x - edge) << name;
                }
                const Label* label = o.get_component<Label>();
                if (!label) continue;
                EXPECT_GE(label->fontSize, numbers.count(label) ? min_number : min_label) << name;
                std::vector<std::string> texts{label->text};
                if (const auto it = written.find(o.name()); it != written.end())
                    texts.insert(texts.end(), it->second.begin(), it->second.end());
                for (const LoadingTitle* t : all<LoadingTitle>(scene))
                    if (&*t->title == label) texts.push_back(t->trackName);
                const int px = text_pixel_size(label->fontSize);
                for (const std::string& t : texts)
                    EXPECT_LE(font->measure(t, px).x, rect.size.x)
                        << name << " does not hold \"" << t << "\" on one line";
                EXPECT_GE(rect.size.y, font->line_metrics(px).line_height * 0.95f) << name;
            }
        }
    }
}

} // namespace

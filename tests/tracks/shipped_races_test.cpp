// The twelve races of the shipped levels, in the real game: each level raced by the autopilot
// in the first car, and each with the player standing at the start. Every car's pose is
// sampled each second: none leaves the road, turns over or stays stuck for 3 s, no opponent
// needs putting back, the autopilot never holds both pedals, and each race ends as it should.
// A race per test, so that ctest runs them side by side.
#include "game/tarmac_module.hpp"
#include "platform/app/game.hpp"
#include "platform/app/options.hpp"
#include "platform/app/script.hpp"
#include "platform/ui/widgets.hpp"
#include "tracks/autopilot.hpp"
#include "tracks/opponent_driver.hpp"
#include "tracks/track.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace tarmac {
namespace {

namespace fs = std::filesystem;

constexpr int levels = 6;
constexpr double race_seconds = 125.0;
constexpr double frame_time = ScriptRunner::frame_time;
constexpr float mph = 2.2369363f;

int build_index(int level) {
    return level == 1 ? 2 : level + 2;
}

// One run of the game on a store of its own, its log kept.
class Race {
  public:
    Race() {
        std::string pattern = (fs::temp_directory_path() / "tarmac-races-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) std::abort();
        m_dir = pattern;
        Options options;
        options.headless = true;
        options.seed = 7;
        options.prefs = (m_dir / "progress.db").string();
        m_game = std::make_unique<Game>(m_module, options);
        m_game->log().set_sink([this](Log::Level level, std::string_view text) {
            if (level == Log::Level::trace) return; // the distance read-out, every frame
            lines.emplace_back(level == Log::Level::error ? "error: " + std::string(text)
                                                          : std::string(text));
        });
    }
    ~Race() {
        m_game.reset();
        std::error_code ec;
        fs::remove_all(m_dir, ec);
    }

    bool open(int level) {
        Engine& engine = m_game->engine();
        if (!engine.open_scene(build_index(level))) return false;
        frame();
        return Track::of(engine) && Track::of(engine)->built();
    }
    bool autopilot(float pace) { return m_module.autopilot(engine(), m_game->ui(), pace); }
    void frame() {
        engine().run_frame(frame_time);
        m_game->input().end_frame();
    }
    Engine& engine() { return m_game->engine(); }
    UiSystem& ui() { return m_game->ui(); }
    Track& track() { return *Track::of(engine()); }
    std::string text(const char* object) {
        GameObject* o = engine().scene().find_any(object);
        const Label* label = o ? o->get_component<Label>() : nullptr;
        return label ? label->text : "<no label>";
    }
    bool logged(const std::string& line) const {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }

    std::vector<std::string> lines;

  private:
    fs::path m_dir;
    const TarmacModule m_module;
    std::unique_ptr<Game> m_game;
};

// Where a car was when it last counted as moving.
struct Watch {
    glm::vec3 since{0.0f};
    double at = 0.0;
};

struct RaceCase {
    int level;
    bool autopilot;
};

void PrintTo(const RaceCase& c, std::ostream* os) {
    *os << "level " << c.level << (c.autopilot ? ", the autopilot racing" : ", standing");
}

class ShippedRace : public ::testing::TestWithParam<RaceCase> {};

TEST_P(ShippedRace, EveryCarStaysOnTheRoadUprightAndMovingAndTheRaceEndsAsItShould) {
    const RaceCase c = GetParam();
    Race run;
    ASSERT_TRUE(run.open(c.level));
    if (c.autopilot) {
        ASSERT_TRUE(run.autopilot(1.0f));
    }
    const int frames_per_second = static_cast<int>(1.0 / frame_time + 0.5);
    std::array<Watch, Track::max_cars> watches{};
    float slowest_in_race = 1e9f;
    bool both_pedals = false;
    double ended = race_seconds;
    for (int second = 1; second <= static_cast<int>(race_seconds); ++second) {
        for (int f = 0; f < frames_per_second; ++f) {
            run.frame();
            both_pedals = both_pedals || (run.ui().finger_down(Autopilot::forward_finger) &&
                                          run.ui().finger_down(Autopilot::back_finger));
            const RacingCar& player = run.track().cars()[0];
            // Once up to speed, the autopilot's slowest moment on the lap.
            if (c.autopilot && second > 8 && run.engine().time_scale() > 0.0f)
                slowest_in_race = std::min(slowest_in_race, player.speed * mph);
        }
        if (run.engine().time_scale() == 0.0f) { // the race is over: nothing moves any more
            ended = second;
            break;
        }
        const Track& track = run.track();
        ASSERT_EQ(track.car_count(), 5u);
        for (std::size_t i = 0; i < track.car_count(); ++i) {
            const RacingCar& car = track.cars()[i];
            SCOPED_TRACE(car.object->name() + " at " + std::to_string(second) + " s");
            const float width = track.waypoints()[car.place.index].width;
            // On the road: no more than a wheel's width onto the verge, and on its wheels.
            EXPECT_LT(std::abs(car.place.offset), 0.5f * width + 1.0f);
            EXPECT_GT(car.up.y, 0.9f);
            EXPECT_LT(car.position.y, 1.2f);
            // Moving: nobody stands 3 s, but the player's car that is left standing.
            Watch& w = watches[i];
            if (glm::distance(car.position, w.since) > 2.0f || second == 1)
                w = {car.position, static_cast<double>(second)};
            if (!car.player || c.autopilot) {
                EXPECT_LT(second - w.at, 3.0);
            }
            if (auto* driver = car.object->get_component<OpponentDriver>()) {
                EXPECT_EQ(driver->resets(), 0);
            }
        }
    }
    EXPECT_FALSE(both_pedals);
    for (const std::string& line : run.lines)
        EXPECT_EQ(line.rfind("error: ", 0), std::string::npos) << line;
    if (c.autopilot) {
        EXPECT_TRUE(run.logged("win"));
        EXPECT_FALSE(run.logged("loss"));
        EXPECT_EQ(run.text("Position"), "1 / 5");
        EXPECT_LT(ended, 120.0); // inside the clock
        if (c.level == 1) {
            EXPECT_GE(slowest_in_race, 30.0f); // the easy one: no slow bend
        }
    } else {
        EXPECT_FALSE(run.logged("win"));
        EXPECT_FALSE(run.logged("loss"));
        EXPECT_EQ(run.text("Timer"), "GameOver");
        EXPECT_EQ(run.text("Position"), "5 / 5");
    }
}

std::vector<RaceCase> races() {
    std::vector<RaceCase> out;
    for (int level = 1; level <= levels; ++level)
        for (const bool autopilot : {true, false})
            out.push_back({level, autopilot});
    return out;
}

INSTANTIATE_TEST_SUITE_P(Levels, ShippedRace, ::testing::ValuesIn(races()),
                         [](const ::testing::TestParamInfo<RaceCase>& p) {
                             return "Level" + std::to_string(p.param.level) +
                                    (p.param.autopilot ? "Autopilot" : "Standing");
                         });

// Two runs of a race are the same race, to the bit: the same script and seed give the same
// result.
TEST(ShippedRaces, AreTheSameEveryTime) {
    std::vector<std::vector<glm::vec3>> poses;
    for (int attempt = 0; attempt < 2; ++attempt) {
        Race run;
        ASSERT_TRUE(run.open(2));
        ASSERT_TRUE(run.autopilot(1.0f));
        for (int f = 0; f < 30 * 60; ++f)
            run.frame();
        std::vector<glm::vec3> cars;
        for (std::size_t i = 0; i < run.track().car_count(); ++i)
            cars.push_back(run.track().cars()[i].position);
        poses.push_back(cars);
    }
    ASSERT_EQ(poses[0].size(), 5u);
    for (std::size_t i = 0; i < poses[0].size(); ++i)
        EXPECT_EQ(poses[0][i], poses[1][i]) << "car " << i;
}

// The finish and the reveal meet the cars and the player's nose, never the obstacle layer: a
// cone knocked over the line decides nothing.
TEST(ShippedRaces, AConeOverTheFinishLineDecidesNothing) {
    for (int level = 1; level <= levels; ++level) {
        SCOPED_TRACE(level);
        Race run;
        ASSERT_TRUE(run.open(level));
        Scene& scene = run.engine().scene();
        GameObject* finish = scene.find_any("FinishLine");
        GameObject* cone = scene.find_any("Cone1");
        ASSERT_TRUE(finish && cone);
        finish->set_active(true);
        cone->transform().set_position(scene.find_any("FinishTrigger")->transform().position());
        for (int f = 0; f < 30; ++f)
            run.frame();
        EXPECT_FALSE(run.logged("loss"));
        EXPECT_FALSE(run.logged("win"));
        EXPECT_EQ(run.engine().time_scale(), 1.0f);
    }
}

// Every start straight runs along +z from the start line, flat and straight for the grid and
// 50 m more, so the car placed there with no rotation stands straight.
TEST(ShippedRaces, StartOnAStraightAlongZ) {
    for (int level = 1; level <= levels; ++level) {
        SCOPED_TRACE(level);
        Race run;
        ASSERT_TRUE(run.open(level));
        const Waypoints& wp = run.track().waypoints();
        for (float d = -40.0f; d <= 60.0f; d += 5.0f) {
            const Waypoints::Frame f = wp.at(d);
            EXPECT_NEAR(f.position.x, 0.0f, 1e-3f) << d;
            EXPECT_NEAR(f.position.y, 0.0f, 1e-3f) << d;
            EXPECT_NEAR(f.tangent.z, 1.0f, 1e-4f) << d;
        }
    }
}

} // namespace
} // namespace tarmac

// A whole race, headless and on one core, as the automation script runs it: the game starts
// (store, registry, first scene), loads level 1 (its circuit, five cars), the autopilot takes
// the player's car, and 55 s of the race run at 60 frames a second. race_x_realtime is the
// game time over the wall time (the target is 400), race_x_cputime the same over the processor
// time. Then the start and the load alone, and what one frame costs on the circuit mid-race: a
// frame of exactly one physics tick, and a frame's game logic alone (no tick); their difference
// is one physics tick: the five cars' drivers, the gates, Bullet's step and its contacts.
#include "bench_support.hpp"
#include "scratch_dir.hpp"
#include "flow/scene_catalogue.hpp"
#include "game/tarmac_module.hpp"
#include "platform/app/game.hpp"
#include "platform/app/options.hpp"
#include "platform/app/script.hpp"
#include "platform/core/physics_system.hpp"

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>

namespace {

using namespace tarmac;
namespace fs = std::filesystem;

constexpr double frame_time = ScriptRunner::frame_time;
constexpr double race_seconds = 55.0;
constexpr int level_1 = 2; // its build index

// A player's progress file of its own per run, on a memory file system where there is one
// (store_bench measures the store).
struct ScratchPrefs : bench::ScratchDir {
    ScratchPrefs() : ScratchDir("tarmac-race-bench", in_memory()) {}
};

// One run of the game, with the autopilot racing level 1.
struct Race {
    explicit Race(const fs::path& prefs) {
        Options options;
        options.headless = true;
        options.seed = 7;
        options.prefs = prefs.string();
        game = std::make_unique<Game>(module, options);
        // The console's lines (the distance read-out writes one a frame) go nowhere.
        game->log().set_sink([](Log::Level, std::string_view) {});
        game->engine().open_scene(game->module().first_scene());
        frame();
    }
    bool start() {
        Engine& engine = game->engine();
        engine.load_scene(level_1);
        frame();
        frame();
        return engine.scene().build_index() == level_1 &&
               module.autopilot(engine, game->ui(), 1.0f);
    }
    void frame(double dt = frame_time) {
        game->engine().run_frame(dt);
        game->input().end_frame();
    }

    const TarmacModule module;
    std::unique_ptr<Game> game;
};

double cpu_seconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

void BM_Race(benchmark::State& state) {
    const auto frames = static_cast<long>(race_seconds / frame_time + 0.5);
    double wall = 0.0;
    double cpu = 0.0;
    for (auto _ : state) {
        ScratchPrefs scratch;
        const double cpu_begin = cpu_seconds();
        const auto begin = std::chrono::steady_clock::now();
        Race race(scratch.path() / "progress.db");
        if (!race.start()) {
            state.SkipWithError("level 1 does not start with the autopilot");
            return;
        }
        for (long i = 0; i < frames; ++i)
            race.frame();
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        cpu += cpu_seconds() - cpu_begin;
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["race_x_realtime"] = race_seconds * iterations / wall;
    // The same over the processor time the race took: what a core of its own would give on a
    // machine busy with other work.
    state.counters["race_x_cputime"] = race_seconds * iterations / cpu;
    state.counters["car_seconds_per_s"] = 5.0 * race_seconds * iterations / wall;
}
BENCHMARK(BM_Race)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// The part of a race that is not racing: the game's start-up (store, registry, main menu) and
// loading level 1 up to its first physics tick, which builds the circuit's collision meshes.
void BM_StartAndLoad(benchmark::State& state) {
    for (auto _ : state) {
        ScratchPrefs scratch;
        Race race(scratch.path() / "progress.db");
        if (!race.start()) {
            state.SkipWithError("level 1 does not start with the autopilot");
            return;
        }
        race.frame(); // the first frame with a physics tick
    }
}
BENCHMARK(BM_StartAndLoad)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// Mid-race on level 1: `dt` 0.02 runs one physics tick in the frame, 0 none.
void BM_RaceFrame(benchmark::State& state, double dt) {
    ScratchPrefs scratch;
    Race race(scratch.path() / "progress.db");
    if (!race.start()) {
        state.SkipWithError("level 1 does not start with the autopilot");
        return;
    }
    for (int i = 0; i < 10 * 60; ++i) // 10 s in: the cars up to speed and spread out
        race.frame();
    const bench::FrameAllocations allocations;
    for (auto _ : state)
        race.frame(dt);
    allocations.report(state);
}
// 1,500 frames of one tick take the race from 10 s to 40 s in, short of the finish line's
// reveal (when its collider joins the world).
BENCHMARK_CAPTURE(BM_RaceFrame, one_physics_tick, static_cast<double>(physics_step))
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(1500);
BENCHMARK_CAPTURE(BM_RaceFrame, frame_logic, 0.0)->Unit(benchmark::kMicrosecond)->Iterations(1500);

} // namespace

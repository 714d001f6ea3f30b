// One frame of each scene's game logic, headless: no window and no drawing, but every
// component's ticks, the physics and the store reads they make, on the shipped scenes. A
// level runs with its Go pedal held and the wheel turned, as in a race. No display needed.
#include "bench_support.hpp"
#include "scratch_dir.hpp"
#include "flow/scene_catalogue.hpp"
#include "game/tarmac_module.hpp"
#include "platform/app/game.hpp"
#include "platform/app/options.hpp"
#include "platform/app/script.hpp"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

namespace {

using namespace tarmac;
namespace fs = std::filesystem;

constexpr double frame_time = ScriptRunner::frame_time;

void BM_HeadlessFrame(benchmark::State& state, int scene) {
    const bench::ScratchDir scratch("tarmac-bench");
    Options options;
    options.headless = true;
    options.seed = 1;
    options.prefs = (scratch.path() / "progress.db").string();
    const TarmacModule module;
    Game game(module, options);
    game.log().set_sink([](Log::Level, std::string_view) {});
    Engine& engine = game.engine();
    auto frame = [&] {
        engine.run_frame(frame_time);
        game.input().end_frame();
    };
    if (!engine.open_scene(scene)) {
        state.SkipWithError("the scene does not open");
        return;
    }
    // Past the start steps, the first physics ticks and the buffers' growth.
    for (int i = 0; i < 30; ++i)
        frame();
    if (GameObject* pedal = module.pedal_button(engine, Pedal::forward))
        game.ui().pointer_down(0, *pedal);
    // The wheel half turned: the car drives a circle near the start, so that a finish line close
    // ahead (the flat test ground has one 300 m out) does not end the race inside the figure.
    game.input().set_axis("Horizontal", "bench", 0.5f);
    for (int i = 0; i < 90; ++i)
        frame();

    const bench::FrameAllocations allocations;
    for (auto _ : state)
        frame();
    allocations.report(state);
    // A race that ended (a win freezes the world) would leave cheap frames in the figure.
    if (engine.time_scale() == 0.0f) state.SkipWithError("the world stood still: the race ended");
}

const char* scene_name(int index) {
    switch (index) {
    case scenes::main_menu:
        return "main_menu";
    case scenes::level_select:
        return "level_select";
    case scenes::showroom:
        return "showroom";
    default:
        return nullptr;
    }
}

// 600 frames are ten seconds of play: a level's race goes on past them.
const bool registered = [] {
    const int count = static_cast<int>(TarmacModule().scene_files(Game::data_dir()).size());
    for (int index = 0; index < count; ++index) {
        std::string name = "BM_HeadlessFrame/";
        if (const char* menu = scene_name(index)) {
            name += menu;
        } else {
            int level = 0;
            for (std::size_t i = 0; i < scenes::levels.size(); ++i)
                if (scenes::levels[i] == index) level = static_cast<int>(i) + 1;
            name += "level_" + std::to_string(level);
        }
        benchmark::RegisterBenchmark(name.c_str(), BM_HeadlessFrame, index)
            ->Unit(benchmark::kMicrosecond)
            ->Iterations(600);
    }
    return true;
}();

} // namespace

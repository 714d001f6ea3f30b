// CPU time of one frame of a level at 1280x720: the engine's frame (physics with the car
// driving, the game's components) and drawing the scene. Needs a display: run it under
// xvfb-run -a -s "-screen 0 1280x720x24".
#include "game/tarmac_module.hpp"
#include "platform/app/game.hpp"
#include "platform/app/options.hpp"
#include "platform/render/gl_window.hpp"
#include "platform/render/renderer.hpp"
#include "platform/render/scene_view.hpp"
#include "platform/ui/ui_system.hpp"

#include <benchmark/benchmark.h>

#include <SDL.h>

#include <filesystem>

namespace {

void BM_LevelFrame(benchmark::State& state) {
    const auto prefs = std::filesystem::temp_directory_path() / "tarmac-bench-progress.db";
    std::filesystem::remove(prefs);
    tarmac::Options options;
    options.prefs = prefs.string();
    const tarmac::TarmacModule module;
    tarmac::Game game(module, options);
    tarmac::GlWindow window;
    tarmac::Renderer renderer(TARMAC_FONT);
    tarmac::SceneView view(renderer);
    tarmac::Frame frame;
    tarmac::Engine& engine = game.engine();
    const bool draw = state.range(0) != 0;
    if (draw)
        engine.set_render_hook([&] {
            view.build(engine.scene(), window.drawable_size(), frame);
            renderer.render(frame, window.drawable_size());
        });
    engine.open_scene(2);
    engine.run_frame(1.0 / 60.0);
    if (tarmac::GameObject* pedal = module.pedal_button(engine, tarmac::Pedal::forward))
        game.ui().pointer_down(0, *pedal);
    for (auto _ : state) {
        engine.run_frame(1.0 / 60.0);
        if (draw) window.swap();
    }
    engine.set_render_hook({});
    std::filesystem::remove(prefs);
}

// 0: the engine's frame alone; 1: with drawing (llvmpipe renders on the CPU under Xvfb).
BENCHMARK(BM_LevelFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->Iterations(600);

} // namespace

// CPU cost of drawing: a race frame of ~200 meshes, ~30 labels, shadows and a minimap at
// 1280x720, the scene walk that fills it, and a whole frame of level 1 drawn. Needs a display:
// scripts/bench runs it under xvfb-run -a -s "-screen 0 1280x720x24" when there is none.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <unistd.h>

#include "bench_support.hpp"

#include <benchmark/benchmark.h>
#include <glm/ext/matrix_transform.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "game/tarmac_module.hpp"
#include "platform/app/game.hpp"
#include "platform/app/options.hpp"
#include "platform/core/engine.hpp"
#include "platform/input/input.hpp"
#include "platform/render/gl_window.hpp"
#include "platform/render/register_components.hpp"
#include "platform/render/renderer.hpp"
#include "platform/render/scene_view.hpp"
#include "platform/store/memory_prefs.hpp"
#include "platform/store/prefs.hpp"
#include "platform/ui/register_components.hpp"
#include "platform/ui/widgets.hpp"

namespace {

using namespace tarmac;

// Members are built in order, so the window exists before the renderer that draws into it and
// outlives it at shutdown. Keep the window first.
struct Gpu {
    GlWindow window{[] {
        WindowOptions o;
        o.title = "render_bench";
        // With vsync on, a swap could wait for the display, and the benchmark that times the swap
        // would measure the refresh rate.
        o.vsync = false;
        return o;
    }()};
    Renderer renderer{TARMAC_BINARY_DIR "/fonts/DejaVuSans.ttf"};
};

// Built on the first call and then shared by the benchmarks that draw, measure text or build a
// scene view. Registering the benchmarks therefore opens no window.
Gpu& gpu() {
    static Gpu g;
    return g;
}

// Counts the ground plane too: fill() adds the plane and then 199 smaller meshes, starting its
// loop at 1.
constexpr int mesh_draws = 200;
constexpr int labels = 30;

// Rebuilds the whole frame in f. The number n moves the meshes by 0.01 rad a frame and changes a
// digit in the labels, so successive frames are not identical.
void fill(Frame& f, const Renderer& r, int n) {
    f.clear();
    CameraView chase;
    chase.view = glm::lookAtLH(glm::vec3(0, 6, -14), glm::vec3(0, 0, 10), glm::vec3(0, 1, 0));
    CameraView minimap;
    // The camera looks straight down, so y cannot serve as its up vector: it would be parallel to
    // the view direction and leave the sideways axis undefined. Using z puts forward at the top of
    // the map.
    minimap.view = glm::lookAtLH(glm::vec3(0, 80, 0), glm::vec3(0, 0, 0), glm::vec3(0, 0, 1));
    minimap.orthographic = true;
    minimap.orthographic_size = 60;
    minimap.viewport = {0.75f, 0.65f, 0.23f, 0.33f};
    minimap.depth = 1;
    // The minimap overlaps the chase view's picture, so it clears depth but leaves the colour
    // around its own meshes.
    minimap.clear = ClearMode::depth_only;
    minimap.fog = false;
    f.cameras = {chase, minimap};
    f.light.fog = FogMode::linear;
    const PrimitiveKind kinds[] = {PrimitiveKind::box, PrimitiveKind::cylinder,
                                   PrimitiveKind::sphere};
    f.draws.push_back({r.primitive(PrimitiveKind::plane),
                       glm::scale(glm::mat4(1.0f), glm::vec3(20, 1, 20)),
                       glm::vec4(0.3f, 0.5f, 0.3f, 1)});
    for (int i = 1; i < mesh_draws; ++i) {
        // Places the meshes on a circle of radius 40 around z = 20. Steps of 0.2 rad go round it
        // more than six times, so many of them overlap.
        const float a = float(i) * 0.2f + float(n) * 0.01f;
        const glm::mat4 m = glm::rotate(
            glm::translate(glm::mat4(1.0f), {std::sin(a) * 40, 0.5f, std::cos(a) * 40 + 20}), a,
            glm::vec3(0, 1, 0));
        // Neighbouring draws differ in both mesh and colour, so they do not arrive already grouped
        // by shape. The red channel ends at 0.2 + 0.004 x 199 = 0.996, still below 1.
        f.draws.push_back(
            {r.primitive(kinds[i % 3]), m, glm::vec4(0.2f + 0.004f * float(i), 0.4f, 0.8f, 1)});
    }
    for (int i = 0; i < 6; ++i)
        f.shadows.push_back(
            flat_blob_shadow({float(i) * 3 - 8, 0, 5}, {1, 2}, 0.1f * float(i), 0.5f));
    char text[32];
    for (int i = 0; i < labels; ++i) {
        // Five columns by six rows. The last panel, i = 29, starts at (1020, 570) and ends at
        // (1250, 660), inside a 1280x720 window.
        const glm::vec2 at{20.0f + float(i % 5) * 250.0f, 20.0f + float(i / 5) * 110.0f};
        f.add_quad(at, at + glm::vec2(230, 90), {0, 0, 0, 0.4f}, 14);
        std::snprintf(text, sizeof text, "Lap %d  %d:%02d", i % 3 + 1, n % 9, i);
        f.add_text(at, at + glm::vec2(230, 90), text, i % 3 == 0 ? 36.0f : 28.0f, {1, 1, 1, 1},
                   TextAlign::center, TextVAlign::middle);
    }
}

// Race frames one after another in the window, each a little on from the last.
struct RaceFrames {
    Gpu& g = gpu();
    const glm::ivec2 size = g.window.drawable_size();
    Frame f;
    int n = 0;

    // Fills the next frame and hands it to GL.
    void submit() {
        fill(f, g.renderer, n++);
        g.renderer.render(f, size);
    }
    // The first frames grow the buffers and bake the atlases.
    void warm_up() {
        for (int i = 0; i < 3; ++i) {
            submit();
            g.window.swap();
        }
    }
};

// Filling the frame description and handing it to GL; the GPU's work (llvmpipe here) is
// left out by swapping outside the timed part.
void BM_SubmitRaceFrame(benchmark::State& state) {
    RaceFrames race;
    race.warm_up();
    const bench::FrameNews news;
    for (auto _ : state) {
        race.submit();
        state.PauseTiming();
        race.g.window.swap();
        state.ResumeTiming();
    }
    news.report(state);
    const RenderStats& s = race.g.renderer.stats();
    state.SetLabel(race.g.window.gl_description());
    state.counters["draw_calls"] = s.mesh_batches + s.ui_batches + 2;
    state.counters["glyphs"] = s.glyphs;
    state.counters["width"] = race.size.x;
    state.counters["height"] = race.size.y;
}
BENCHMARK(BM_SubmitRaceFrame)->Unit(benchmark::kMicrosecond);

// The renderer's own share: the same frame, sorted, batched, uploaded and laid out, but with
// every camera's culling mask empty, so llvmpipe's vertex shading (which runs on this thread
// and would be the GPU's work on a phone) drops out.
void BM_SubmitRaceFrameMeshesCulled(benchmark::State& state) {
    Gpu& g = gpu();
    const glm::ivec2 size = g.window.drawable_size();
    Frame f;
    int n = 0;
    for (auto _ : state) {
        fill(f, g.renderer, n++);
        // Has to be repeated after each fill(), which replaces the camera list and with it the
        // masks.
        for (CameraView& c : f.cameras)
            c.culling_mask = 0;
        g.renderer.render(f, size);
        state.PauseTiming();
        g.window.swap();
        state.ResumeTiming();
    }
    state.counters["ui_draw_calls"] = g.renderer.stats().ui_batches;
}
BENCHMARK(BM_SubmitRaceFrameMeshesCulled)->Unit(benchmark::kMicrosecond);

// The same frame drawn and presented: on a software GPU this is mostly rasterising.
void BM_RaceFrameWithSwap(benchmark::State& state) {
    RaceFrames race;
    race.warm_up();
    const bench::FrameNews news;
    for (auto _ : state) {
        race.submit();
        race.g.window.swap();
    }
    news.report(state);
}
BENCHMARK(BM_RaceFrameWithSwap)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MeasureLabels(benchmark::State& state) {
    const Font& font = gpu().renderer.font();
    for (auto _ : state) {
        float total = 0;
        // Sizes alternate between 28 and 36, and one iteration measures 30 strings. The sum gives
        // the compiler a result it cannot discard.
        for (int i = 0; i < labels; ++i)
            total += font.measure("Lap 2  3:14.07", 28 + i % 2 * 8).x;
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_MeasureLabels)->Unit(benchmark::kMicrosecond);

// The same race as a scene: 200 mesh renderers (cars of a body and four wheels, trackside
// posts), a chase camera, a minimap, a light and 30 labels on panels.
std::string race_scene_json() {
    std::string s = R"({"objects": [
      {"name": "Sun", "rotation": [50, -30, 0], "components": [{"type": "DirectionalLight", "fog": "linear"}]},
      {"name": "Chase", "position": [0, 6, -14], "rotation": [15, 0, 0], "components": [{"type": "Camera"}]},
      {"name": "Minimap", "position": [0, 80, 0], "rotation": [90, 0, 0], "components": [
        {"type": "Camera", "orthographic": true, "orthographicSize": 60, "viewportRect": [0.75, 0.65, 0.23, 0.33], "depth": 1}]})";
    // snprintf cuts text that does not fit, which would leave broken JSON. Enlarge this if an
    // object's template grows.
    char buf[2048];
    for (int car = 0; car < 20; ++car) {
        std::snprintf(
            buf, sizeof buf,
            R"(,{"name": "Car %d", "position": [%d, 0.35, %d], "rotation": [0, %d, 0], "children": [
          {"name": "Body", "position": [0, 0.35, 0], "scale": [1.8, 0.6, 4], "components": [{"type": "MeshRenderer", "blobShadow": true}]},
          {"name": "W1", "position": [-0.9, 0, 1.3], "rotation": [0, 0, 90], "scale": [0.7, 0.15, 0.7], "components": [{"type": "MeshRenderer", "mesh": "cylinder"}]},
          {"name": "W2", "position": [0.9, 0, 1.3], "rotation": [0, 0, 90], "scale": [0.7, 0.15, 0.7], "components": [{"type": "MeshRenderer", "mesh": "cylinder"}]},
          {"name": "W3", "position": [-0.9, 0, -1.3], "rotation": [0, 0, 90], "scale": [0.7, 0.15, 0.7], "components": [{"type": "MeshRenderer", "mesh": "cylinder"}]},
          {"name": "W4", "position": [0.9, 0, -1.3], "rotation": [0, 0, 90], "scale": [0.7, 0.15, 0.7], "components": [{"type": "MeshRenderer", "mesh": "cylinder"}]}]})",
            car, (car % 4) * 5 - 8, car * 6, car * 17);
        s += buf;
    }
    // Even posts stand at x = -12 and odd ones at 12, 3 units apart in z. Each post whose number
    // divides by 3 is a sphere, the others boxes.
    for (int post = 0; post < 100; ++post) {
        std::snprintf(
            buf, sizeof buf,
            R"(,{"name": "Post %d", "position": [%d, 0.5, %d], "components": [{"type": "MeshRenderer", "mesh": "%s"}]})",
            post, post % 2 ? 12 : -12, post * 3, post % 3 ? "box" : "sphere");
        s += buf;
    }
    for (int i = 0; i < labels; ++i) {
        std::snprintf(buf, sizeof buf, R"(,{"name": "Panel %d", "components": [
          {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "position": [%d, %d], "size": [230, 90]},
          {"type": "Image", "color": [0, 0, 0, 0.4]}],
          "children": [{"name": "Text", "components": [{"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]},
          {"type": "Label", "text": "Lap %d  3:%02d", "fontSize": %d}]}]})",
                      i, 20 + (i % 5) * 250, 20 + (i / 5) * 110, i % 3 + 1, i, i % 3 ? 28 : 36);
        s += buf;
    }
    return s + "]}";
}

struct RaceScene {
    RaceScene() {
        register_ui_components(registry);
        register_render_components(registry);
        dir = std::filesystem::temp_directory_path() / "tarmac_render_bench";
        std::filesystem::create_directories(dir / "scenes");
        std::filesystem::create_directories(dir / "templates");
        std::ofstream(dir / "scenes" / "race.json") << race_scene_json();
        EngineConfig config;
        config.data_dir = dir;
        config.scene_files = {"race.json"};
        config.prefs = &prefs;
        config.input = &input;
        engine = std::make_unique<Engine>(registry, log, config);
        if (!engine->open_scene(0)) std::abort();
    }
    ~RaceScene() {
        engine.reset();
        std::filesystem::remove_all(dir);
    }
    ComponentRegistry registry;
    Log log;
    MemoryPrefs prefs;
    Input input;
    std::filesystem::path dir;
    std::unique_ptr<Engine> engine;
};

// Walking the scene into the frame description, which the game does every frame before
// the renderer runs.
void BM_SceneViewBuild(benchmark::State& state) {
    Gpu& g = gpu();
    RaceScene race;
    SceneView view(g.renderer);
    Frame f;
    const glm::ivec2 size{1280, 720};
    view.build(race.engine->scene(), size, f);
    const bench::FrameAllocations allocations;
    for (auto _ : state) {
        view.build(race.engine->scene(), size, f);
        benchmark::DoNotOptimize(f.draws.data());
    }
    allocations.report(state);
    state.counters["draws"] = double(f.draws.size());
    state.counters["labels"] = double(f.text.empty() ? 0 : labels);
}
BENCHMARK(BM_SceneViewBuild)->Unit(benchmark::kMicrosecond);

// A frame of level 1 as the window app makes it: the engine's frame (physics with the car
// driving, every component) and the scene drawn at 1280x720 and presented, on the graphics
// setting of the argument (0 low: blob shadows; 1 high: the shadow map). On llvmpipe most of
// it is rasterising on Mesa's threads; the CPU figure is this thread's, the real time the
// frame's wall time (1000 / it is the frame rate).
void BM_DrawnLevelFrame(benchmark::State& state) {
    Gpu& g = gpu();
    g.renderer.set_shadow_quality(state.range(0) ? ShadowQuality::high : ShadowQuality::low);
    std::string pattern = (std::filesystem::temp_directory_path() / "tarmac-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    const std::filesystem::path dir = pattern;
    {
        Options options;
        options.seed = 1;
        options.prefs = (dir / "progress.db").string();
        const TarmacModule module;
        Game game(module, options);
        game.log().set_sink([](Log::Level, std::string_view) {});
        Engine& engine = game.engine();
        SceneView view(g.renderer);
        Frame frame;
        const glm::ivec2 size = g.window.drawable_size();
        engine.set_render_hook([&] {
            view.build(engine.scene(), size, frame);
            g.renderer.render(frame, size);
        });
        auto one_frame = [&] {
            engine.run_frame(1.0 / 60.0);
            game.input().end_frame();
            g.window.swap();
        };
        if (!engine.open_scene(2)) std::abort();
        for (int i = 0; i < 30; ++i)
            one_frame();
        if (GameObject* pedal = module.pedal_button(engine, Pedal::forward))
            game.ui().pointer_down(0, *pedal);
        for (int i = 0; i < 120; ++i)
            one_frame();
        const bench::FrameNews news;
        for (auto _ : state)
            one_frame();
        news.report(state);
        const RenderStats& s = g.renderer.stats();
        // Draw calls: mesh batches of every camera and the shadow map, the UI's, the sky's,
        // and one each for the blob shadows and the effects when there are any.
        state.counters["draw_calls"] = s.mesh_batches + s.shadow_map_batches + s.ui_batches +
                                       s.sky_draws + (s.shadows > 0) + (s.effects > 0);
        state.counters["mesh_batches"] = s.mesh_batches;
        state.counters["meshes_drawn"] = s.mesh_instances;
        state.counters["culled"] = s.culled;
        state.counters["shadow_map_draws"] = s.shadow_map_batches;
        state.counters["ui_batches"] = s.ui_batches;
        engine.set_render_hook({});
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_DrawnLevelFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(300);

} // namespace

// CPU cost of drawing a race frame: ~200 meshes, ~30 labels, shadows and a minimap at
// 1280x720. Needs a display: xvfb-run -a -s "-screen 0 1280x720x24" build/release/bench/render_bench
#include <cmath>
#include <cstdio>
#include <memory>

#include <benchmark/benchmark.h>
#include <glm/ext/matrix_transform.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/gl_window.hpp"
#include "platform/render/renderer.hpp"

namespace {

using namespace tarmac;

struct Gpu {
    GlWindow window{[] {
        WindowOptions o;
        o.title = "render_bench";
        o.vsync = false;
        return o;
    }()};
    Renderer renderer{TARMAC_BINARY_DIR "/fonts/DejaVuSans.ttf"};
};

Gpu& gpu() {
    static Gpu g;
    return g;
}

constexpr int mesh_draws = 200;
constexpr int labels = 30;

void fill(Frame& f, const Renderer& r, int n) {
    f.clear();
    CameraView chase;
    chase.view = glm::lookAtLH(glm::vec3(0, 6, -14), glm::vec3(0, 0, 10), glm::vec3(0, 1, 0));
    CameraView minimap;
    minimap.view = glm::lookAtLH(glm::vec3(0, 80, 0), glm::vec3(0, 0, 0), glm::vec3(0, 0, 1));
    minimap.orthographic = true;
    minimap.orthographic_size = 60;
    minimap.viewport = {0.75f, 0.65f, 0.23f, 0.33f};
    minimap.depth = 1;
    minimap.clear = ClearMode::depth_only;
    minimap.fog = false;
    f.cameras = {chase, minimap};
    f.light.fog = FogMode::linear;
    const PrimitiveKind kinds[] = {PrimitiveKind::box, PrimitiveKind::cylinder, PrimitiveKind::sphere};
    f.draws.push_back({r.primitive(PrimitiveKind::plane), glm::scale(glm::mat4(1.0f), glm::vec3(20, 1, 20)),
                       glm::vec4(0.3f, 0.5f, 0.3f, 1)});
    for (int i = 1; i < mesh_draws; ++i) {
        const float a = float(i) * 0.2f + float(n) * 0.01f;
        const glm::mat4 m = glm::rotate(glm::translate(glm::mat4(1.0f), {std::sin(a) * 40, 0.5f, std::cos(a) * 40 + 20}),
                                        a, glm::vec3(0, 1, 0));
        f.draws.push_back({r.primitive(kinds[i % 3]), m, glm::vec4(0.2f + 0.004f * float(i), 0.4f, 0.8f, 1)});
    }
    for (int i = 0; i < 6; ++i) f.shadows.push_back({{float(i) * 3 - 8, 0, 5}, {1, 2}, 0.1f * float(i), 0.5f});
    char text[32];
    for (int i = 0; i < labels; ++i) {
        const glm::vec2 at{20.0f + float(i % 5) * 250.0f, 20.0f + float(i / 5) * 110.0f};
        f.add_quad(at, at + glm::vec2(230, 90), {0, 0, 0, 0.4f}, 14);
        std::snprintf(text, sizeof text, "Lap %d  %d:%02d", i % 3 + 1, n % 9, i);
        f.add_text(at, at + glm::vec2(230, 90), text, i % 3 == 0 ? 36.0f : 28.0f, {1, 1, 1, 1},
                   TextAlign::center, TextVAlign::middle);
    }
}

// Filling the frame description and handing it to GL; the GPU's work (llvmpipe here) is
// left out by swapping outside the timed part.
void BM_SubmitRaceFrame(benchmark::State& state) {
    Gpu& g = gpu();
    const glm::ivec2 size = g.window.drawable_size();
    Frame f;
    int n = 0;
    for (int i = 0; i < 3; ++i) {
        fill(f, g.renderer, n++);
        g.renderer.render(f, size);
        g.window.swap();
    }
    for (auto _ : state) {
        fill(f, g.renderer, n++);
        g.renderer.render(f, size);
        state.PauseTiming();
        g.window.swap();
        state.ResumeTiming();
    }
    const RenderStats& s = g.renderer.stats();
    state.counters["draw_calls"] = s.mesh_batches + s.ui_batches + 2;
    state.counters["glyphs"] = s.glyphs;
    state.counters["width"] = size.x;
    state.counters["height"] = size.y;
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
        for (CameraView& c : f.cameras) c.culling_mask = 0;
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
    Gpu& g = gpu();
    const glm::ivec2 size = g.window.drawable_size();
    Frame f;
    int n = 0;
    for (auto _ : state) {
        fill(f, g.renderer, n++);
        g.renderer.render(f, size);
        g.window.swap();
    }
}
BENCHMARK(BM_RaceFrameWithSwap)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MeasureLabels(benchmark::State& state) {
    const Font& font = gpu().renderer.font();
    for (auto _ : state) {
        float total = 0;
        for (int i = 0; i < labels; ++i) total += font.measure("Lap 2  3:14.07", 28 + i % 2 * 8).x;
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_MeasureLabels)->Unit(benchmark::kMicrosecond);

} // namespace

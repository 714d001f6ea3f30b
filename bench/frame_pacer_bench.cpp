// How closely the app loop's pacing holds a target frame rate when each frame's work takes
// less than the period. Reports the achieved rate as a counter beside the target.
#include "platform/app/frame_pacer.hpp"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

void busy_for(std::chrono::microseconds work) {
    const auto end = std::chrono::steady_clock::now() + work;
    while (std::chrono::steady_clock::now() < end) {
    }
}

void BM_FramePacing(benchmark::State& state) {
    const int target = static_cast<int>(state.range(0));
    const auto work = std::chrono::microseconds(state.range(1));
    tarmac::FramePacer pacer;
    pacer.wait_for_next_frame(target);
    double total = 0.0;
    std::int64_t frames = 0;
    for (auto _ : state) {
        busy_for(work);
        total += pacer.wait_for_next_frame(target);
        ++frames;
    }
    state.counters["target_fps"] = target;
    state.counters["achieved_fps"] = frames / total;
    state.counters["error_pct"] = 100.0 * (frames / total - target) / target;
}

// 30, 60 and 120 frames a second, with a light (2 ms) and a heavier (8 ms) frame.
BENCHMARK(BM_FramePacing)
    ->Args({30, 2000})
    ->Args({60, 2000})
    ->Args({60, 8000})
    ->Args({120, 2000})
    ->Iterations(240)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

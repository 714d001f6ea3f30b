// Loading each shipped scene: parsing its file, and opening it whole (parse, build every
// object and component with its templates, the awake phase and the first frame's start
// steps), as a load by build index does.
#include "game/tarmac_module.hpp"
#include "platform/app/game.hpp"
#include "platform/app/options.hpp"
#include "platform/core/scene_loader.hpp"
#include "scratch_dir.hpp"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

using namespace tarmac;
namespace fs = std::filesystem;

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// string, not an error.
std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void BM_ParseScene(benchmark::State& state, const std::string& file) {
    // Read once, ahead of the loop, so that the figure holds parsing alone and no disk access.
    const std::string text = read_file(Game::data_dir() / "scenes" / file);
    for (auto _ : state) {
        auto parsed = parse_scene_text(text, file);
        benchmark::DoNotOptimize(&parsed);
    }
    // Turns the time into a throughput: 1,000 iterations over a 20,000-byte file count as
    // 20,000,000 bytes.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_OpenScene(benchmark::State& state, int index) {
    const bench::ScratchDir scratch("tarmac-bench");
    const fs::path& dir = scratch.path();
    {
        Options options;
        options.headless = true;
        options.seed = 1;
        options.prefs = (dir / "progress.db").string();
        const TarmacModule module;
        // One game serves every iteration, so its start-up stays out of the timing. It is declared
        // after the module and the scratch directory, and so is destroyed before them.
        Game game(module, options);
        game.log().set_sink([](Log::Level, std::string_view) {});
        for (auto _ : state) {
            if (!game.engine().open_scene(index)) {
                state.SkipWithError("the scene does not open");
                break;
            }
        }
    }
}

// Runs during static initialisation, so the benchmarks are registered before main starts. A
// scene's position in the list is the index it is opened by.
const bool registered = [] {
    const std::vector<std::string> files = TarmacModule().scene_files(Game::data_dir());
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::string stem = fs::path(files[i]).stem().string();
        // The extra argument is captured by value, so the file name outlives the local list.
        benchmark::RegisterBenchmark(("BM_ParseScene/" + stem).c_str(), BM_ParseScene, files[i])
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("BM_OpenScene/" + stem).c_str(), BM_OpenScene,
                                     static_cast<int>(i))
            ->Unit(benchmark::kMicrosecond);
    }
    return true;
}();

} // namespace

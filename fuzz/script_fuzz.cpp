// Automation scripts drive the real game; whatever one holds must end in a ScriptError (which
// stops the run) or a run to its end. Each input is one script, run on a fresh headless game
// that has opened the main menu, as `tarmac --headless --script FILE` would.
#include "game/tarmac_module.hpp"
#include "platform/app/game.hpp"
#include "platform/app/options.hpp"
#include "platform/app/script.hpp"

#include <unistd.h>

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>

namespace fs = std::filesystem;
using namespace tarmac;

namespace {

// Frames are what costs time: one input may ask for this many in all, and a `frames`,
// `seconds` or `load` line past what is left is dropped before the game sees it (the line stays,
// empty, so line numbers in errors still match).
constexpr double frame_budget = 600;

const fs::path& prefs_file() {
    static const fs::path file =
        fs::temp_directory_path() / ("tarmac-script-fuzz-" + std::to_string(getpid()) + ".db");
    return file;
}

void remove_store() {
    std::error_code ec;
    for (const char* suffix : {"", "-journal", "-wal", "-shm"})
        fs::remove(prefs_file().string() + suffix, ec);
}

// The frames a `frames N`, `seconds S` or `load N` line asks for; 0 for any other line, and
// for lines the game will refuse anyway.
double frames_asked(const std::string& line) {
    std::vector<std::string> words;
    try {
        words = split_words(line);
    } catch (const ScriptError&) {
        return 0;
    }
    if (words.size() == 2 && words[0] == "load") return 2; // the load's frame and the next
    if (words.size() != 2 || (words[0] != "frames" && words[0] != "seconds")) return 0;
    const std::string& n = words[1];
    double v = 0;
    auto [p, ec] = std::from_chars(n.data(), n.data() + n.size(), v);
    if (ec == std::errc::result_out_of_range) return frame_budget + 1;
    if (ec != std::errc() || p != n.data() + n.size() || !std::isfinite(v) || v < 0) return 0;
    return words[0] == "frames" ? v : v / ScriptRunner::frame_time;
}

std::string within_budget(const std::string& script) {
    std::istringstream in(script);
    std::string out;
    std::string line;
    double left = frame_budget;
    while (std::getline(in, line)) {
        const double asked = frames_asked(line);
        if (asked > left)
            line.clear();
        else
            left -= asked;
        out += line;
        out += '\n';
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string script =
        within_budget(std::string(reinterpret_cast<const char*>(data), size));
    remove_store(); // every run starts from a new player's progress
    Options options;
    options.headless = true;
    options.prefs = prefs_file().string();
    options.seed = 1;
    {
        const TarmacModule module;
        Game game(module, options);
        game.log().set_sink([](Log::Level, std::string_view) {});
        if (!game.engine().open_scene(module.first_scene()))
            __builtin_trap(); // the real main menu always opens
        std::ostringstream replies;
        ScriptRunner runner(game, replies);
        runner.frame();
        std::istringstream in(script);
        try {
            runner.run(in, "fuzz.tarmac");
        } catch (const ScriptError&) {
            // A malformed line stops the run, as it does with exit status 2.
        }
    }
    remove_store();
    return 0;
}

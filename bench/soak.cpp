// The soak: races back to back in one process, as a player who keeps winning plays them, all
// through the automation runner: the level loads, the autopilot takes the wheel, the race is
// won, the win panel's Continue pays the prize and shows its advert over the level select, the
// advert is watched until it offers Close and closed, and the level loads again. After each
// race the program reads its own resident size, so a leak that no sanitizer reports (a list
// that only grows, a cache never trimmed) shows as memory that keeps rising.
//
//   soak [RACES] [--every-level] [--max-growth KB] [--seed N]
//
// RACES (default 200) of level 1, or with --every-level round the six levels in turn. Exit
// status 0 when every race is won with no error line and, with --max-growth, the resident size
// after the last round of levels is at most KB above that after the round holding race 10 (a
// round is one race, or six with --every-level); 1 otherwise; 2 for a bad command line.
#include "flow/scene_catalogue.hpp"
#include "game/tarmac_module.hpp"
#include "platform/app/game.hpp"
#include "platform/app/options.hpp"
#include "platform/app/script.hpp"
#include "platform/store/prefs.hpp"
#include "scratch_dir.hpp"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace tarmac;
namespace fs = std::filesystem;

constexpr double race_limit_seconds = 300.0; // of game time; a race takes about 90
constexpr double advert_limit_seconds = 60.0;
constexpr int baseline_race = 10; // the allocator's pools and the caches have settled by then

struct Settings {
    int races = 200;
    bool every_level = false;
    std::optional<long> max_growth_kb;
    std::uint32_t seed = 7;
};

const char* const soak_usage = "usage: soak [RACES] [--every-level] [--max-growth KB] [--seed N]\n";

template <typename T> bool parse_number(const std::string& text, T& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

std::optional<Settings> parse(int argc, char** argv) {
    Settings s;
    bool races_given = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool has_value = i + 1 < argc;
        if (arg == "--every-level") {
            s.every_level = true;
        } else if (arg == "--max-growth" && has_value) {
            long kb = 0;
            if (!parse_number(argv[++i], kb) || kb < 0) return std::nullopt;
            s.max_growth_kb = kb;
        } else if (arg == "--seed" && has_value) {
            if (!parse_number(argv[++i], s.seed)) return std::nullopt;
        } else if (!races_given && parse_number(arg, s.races) && s.races > 0) {
            races_given = true;
        } else {
            return std::nullopt;
        }
    }
    return s;
}

// The resident set of this process, in KB.
long resident_kb() {
    std::ifstream statm("/proc/self/statm");
    long size = 0;
    long resident = 0;
    if (!(statm >> size >> resident)) throw std::runtime_error("cannot read /proc/self/statm");
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// What the console said during one race: its lines (printed when the race goes wrong), whether
// it was won or lost, and how many errors.
struct RaceLog {
    std::vector<std::string> lines;
    bool won = false;
    bool lost = false;
    int errors = 0;

    void clear() {
        lines.clear();
        won = lost = false;
    }
    void write(Log::Level level, std::string_view text) {
        if (level == Log::Level::trace) return; // the distance read-out, every frame
        std::string line(level == Log::Level::error     ? "error: "
                         : level == Log::Level::warning ? "warning: "
                                                        : "");
        line += text;
        if (level == Log::Level::error) {
            ++errors;
            std::printf("%s\n", line.c_str());
        }
        if (text == "win") won = true;
        // The finish reached second, a crash into an obstacle, a bump into the win wall.
        if (text == "loss" || text == "we hit obstacle" || text == "Game over") lost = true;
        lines.push_back(std::move(line));
    }
};

// Runs script lines against the game and hands back their replies.
class Driver {
  public:
    explicit Driver(Game& game) : m_runner(game, m_replies) {}

    void first_frame() { m_runner.frame(); }
    std::string run(const std::string& line) {
        m_replies.str("");
        m_runner.run_line(line);
        std::string reply = m_replies.str();
        if (!reply.empty() && reply.back() == '\n') reply.pop_back();
        return reply;
    }

  private:
    std::ostringstream m_replies;
    ScriptRunner m_runner;
};

// One race of the level at `build_index`: load, autopilot, race to the end. The game seconds
// it took, or nothing when it was not won.
std::optional<double> race(Driver& d, const RaceLog& log, int build_index) {
    d.run("load " + std::to_string(build_index));
    if (d.run("scene") != "= " + std::to_string(build_index)) return std::nullopt;
    d.run("autopilot on");
    constexpr int step = 6; // frames, a tenth of a second
    for (double t = 0; t < race_limit_seconds; t += step * ScriptRunner::frame_time) {
        d.run("frames " + std::to_string(step));
        if (log.won) return d.run("active WinPanel") == "= active" ? std::optional(t) : std::nullopt;
        // Out of time shows the lose panel without a word.
        if (log.lost || d.run("active LosePanel") == "= active") return std::nullopt;
    }
    return std::nullopt;
}

// The win panel's Continue, and the advert it shows over the level select watched to its
// Close. False when that does not end in the level select with no advert showing.
bool carry_on(Driver& d) {
    d.run("click Continue");
    d.run("frames 1"); // the level select loads at the end of this frame
    if (d.run("scene") != "= " + std::to_string(scenes::level_select)) return false;
    for (double t = 0; t < advert_limit_seconds; t += 0.5) {
        const std::string state = d.run("ads state");
        if (state.find(" showing=- ") != std::string::npos) return true;
        if (state.find(" buttons=close") != std::string::npos)
            d.run("ads press close");
        else
            d.run("seconds 0.5");
    }
    return false;
}

int soak(const Settings& s) {
    const bench::ScratchDir scratch("tarmac-soak");
    Options options;
    options.headless = true;
    options.seed = s.seed;
    options.prefs = (scratch.path() / "progress.db").string();
    const TarmacModule module;
    Game game(module, options);
    RaceLog log;
    game.log().set_sink([&log](Log::Level level, std::string_view text) { log.write(level, text); });
    if (!game.engine().open_scene(module.first_scene())) {
        std::printf("soak: the first scene does not open\n");
        return 1;
    }
    Driver driver(game);
    driver.first_frame();

    const int round = s.every_level ? static_cast<int>(scenes::levels.size()) : 1;
    std::vector<long> resident; // KB, after each race
    resident.reserve(static_cast<std::size_t>(s.races));
    int failed = 0;
    int errors_before = 0;
    const auto begin = std::chrono::steady_clock::now();
    for (int i = 0; i < s.races; ++i) {
        const std::size_t level = s.every_level ? static_cast<std::size_t>(i % round) : 0;
        log.clear();
        const std::optional<double> seconds = race(driver, log, scenes::levels[level]);
        const bool carried_on = seconds && carry_on(driver);
        resident.push_back(resident_kb());
        const int errors = log.errors - errors_before;
        errors_before = log.errors;
        if (seconds)
            std::printf("race %d: level %zu won in %.1f s, resident %ld KB\n", i + 1, level + 1,
                        *seconds, resident.back());
        else
            std::printf("race %d: level %zu NOT WON\n", i + 1, level + 1);
        if (seconds && !carried_on)
            std::printf("race %d: Continue did not end in the level select\n", i + 1);
        if (!seconds || !carried_on || errors > 0) {
            for (const std::string& line : log.lines)
                std::printf("  | %s\n", line.c_str());
            ++failed;
        }
        std::fflush(stdout);
        if (seconds && !carried_on) break; // stuck on the win panel or under an advert
    }
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    const int races_run = static_cast<int>(resident.size());
    std::printf("soak: %d races %s in %.1f s (%.0f ms a race); %d not won or with errors, %d "
                "error lines\n",
                races_run, s.every_level ? "round the six levels" : "of level 1", wall,
                1000.0 * wall / races_run, failed, log.errors);

    // Memory: the largest of a round, the round holding race 10 against the last whole one.
    bool memory_held = true;
    const int whole_rounds = races_run / round;
    if (whole_rounds > 0) {
        const auto peak = [&](int r) {
            const auto first = resident.begin() + r * round;
            return *std::max_element(first, first + round);
        };
        const auto races = [&](int r) {
            return round == 1 ? "race " + std::to_string(r + 1)
                              : "races " + std::to_string(r * round + 1) + "-" +
                                    std::to_string((r + 1) * round);
        };
        const int first = std::min((baseline_race - 1) / round, whole_rounds - 1);
        const int last = whole_rounds - 1;
        const long growth = peak(last) - peak(first);
        std::printf("soak: resident %ld KB after %s, %ld KB after %s: %+ld KB\n", peak(first),
                    races(first).c_str(), peak(last), races(last).c_str(), growth);
        if (s.max_growth_kb && growth > *s.max_growth_kb) {
            std::printf("soak: resident memory grew by more than %ld KB\n", *s.max_growth_kb);
            memory_held = false;
        }
    }
    return failed == 0 && races_run == s.races && memory_held ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    const std::optional<Settings> settings = parse(argc, argv);
    if (!settings) {
        std::fputs(soak_usage, stderr);
        return 2;
    }
    try {
        return soak(*settings);
    } catch (const std::exception& e) {
        // A script line the game refused, a store that cannot open, data that cannot be read.
        std::printf("soak: %s\n", e.what());
        return 1;
    }
}

// Runs every automation script of tests/scripts/ against the real game and scenes.
//
// A script states what it expects in comments the game itself skips:
//   #> LINE        the next line of standard output, exactly (log lines and "= " replies);
//                  {MIN..MAX} in it stands for a number in that range (driving is physics)
//   #! exit N      the exit status (default 0)
//   #! stderr TEXT standard error contains TEXT
//   #! args ...    extra command-line arguments
//   #! restart     ends one run of the game and starts the next, with the same store file;
//                  the expectations above it belong to the run before it
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Runs the built game as a child process through the shell and judges it by its exit status,
// standard output and standard error. `read_runs` splits a script file into runs, each with its
// commands and expectations, and `RunsAsExpected` executes them in order on one store file, so
// what one run saves is there for the next. The remaining tests write short scripts of their own,
// or pass bad options, and check that the game refuses them. Files made on the way go into one
// temporary directory, created on the first call of `work_dir`.
struct GameRun {
    // Every line that is not an expectation, ordinary comments included.
    std::string script;
    // Compared index by index with the output, so the order counts.
    std::vector<std::string> stdout_lines;
    int exit_status = 0;
    // Each part may occur anywhere in standard error, in any order.
    std::vector<std::string> stderr_parts;
    // Goes to the shell unquoted, so one line can hold several arguments; a second `#! args` in
    // the same run replaces the first.
    std::string args;
};

// Begins with one run, so even an empty file yields one; each restart line appends another, and
// the lines after it belong to that one.
std::vector<GameRun> read_runs(const fs::path& file) {
    std::vector<GameRun> runs(1);
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        // Fetched anew for each line, because appending a run can move the vector's elements and
        // leave an older reference dangling.
        GameRun& e = runs.back();
        // The prefix test for output lines wants a space after `#>`, so a bare `#>` has its own
        // branch and stands for an expected empty line.
        if (line == "#! restart")
            runs.emplace_back();
        else if (line.rfind("#> ", 0) == 0)
            e.stdout_lines.push_back(line.substr(3));
        else if (line == "#>")
            e.stdout_lines.emplace_back();
        else if (line.rfind("#! exit ", 0) == 0)
            e.exit_status = std::stoi(line.substr(8));
        else if (line.rfind("#! stderr ", 0) == 0)
            e.stderr_parts.push_back(line.substr(10));
        else if (line.rfind("#! args ", 0) == 0)
            e.args = line.substr(8);
        else
            e.script += line + "\n";
    }
    return runs;
}

// Whether `have` is `want`, where each {MIN..MAX} of `want` matches a number in that range.
bool matches(const std::string& want, const std::string& have) {
    // `w` walks through `want` and `h` through `have`. For "= {10..20} m" against "= 12.5 m", the
    // first two characters match one by one, the range consumes the four characters of 12.5, and "
    // m" is compared literally again.
    std::size_t w = 0, h = 0;
    while (w < want.size()) {
        if (want[w] == '{') {
            // A brace in `want` is read as the start of a range, so without `..` ahead of the next
            // closing brace the line cannot match.
            const std::size_t close = want.find('}', w);
            const std::size_t dots = want.find("..", w);
            if (close == std::string::npos || dots == std::string::npos || dots > close) return false;
            // For "{10..20}" at w = 0, `dots` is 3 and `close` is 7, so the limits are the two
            // characters from 1 and the two from 5.
            const double lo = std::stod(want.substr(w + 1, dots - w - 1));
            const double hi = std::stod(want.substr(dots + 2, close - dots - 2));
            std::size_t used = 0;
            double value = 0;
            try {
                // `used` receives the number of characters the number took up, which is how far
                // `h` moves on. If the output has ended or holds no number here, `stod` throws and
                // the line counts as a mismatch.
                value = std::stod(have.substr(h), &used);
            } catch (const std::exception&) {
                return false;
            }
            // Both limits belong to the range.
            if (value < lo || value > hi) return false;
            w = close + 1;
            h += used;
        } else {
            if (h >= have.size() || have[h] != want[w]) return false;
            ++w;
            ++h;
        }
    }
    // Output left over after the end of `want` is a mismatch as well.
    return h == have.size();
}

// A file that cannot be opened gives an empty list, and a last line without a newline still
// counts.
std::vector<std::string> read_lines(const fs::path& file) {
    std::vector<std::string> lines;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line))
        lines.push_back(line);
    return lines;
}

// The static is initialised once, so all tests of this process share the directory, while the
// random number keeps processes running side by side apart.
const fs::path& work_dir() {
    static const fs::path dir = [] {
        const fs::path d = fs::temp_directory_path() /
                           ("tarmac-scripts-" + std::to_string(std::random_device{}()));
        fs::create_directories(d);
        return d;
    }();
    return dir;
}

std::vector<std::string> script_names() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(fs::path(TARMAC_SOURCE_DIR) / "tests/scripts"))
        if (entry.path().extension() == ".tarmac") names.push_back(entry.path().stem().string());
    // Directory iteration has no specified order; sorting keeps the order of the tests stable.
    std::sort(names.begin(), names.end());
    return names;
}

// The parameter is a script's file name without its extension.
class Script : public ::testing::TestWithParam<std::string> {};

TEST_P(Script, RunsAsExpected) {
    const fs::path source =
        fs::path(TARMAC_SOURCE_DIR) / "tests/scripts" / (GetParam() + ".tarmac");
    const std::vector<GameRun> runs = read_runs(source);
    // One store for each script: its runs share it, other scripts do not see it.
    const fs::path prefs = work_dir() / (GetParam() + ".db");
    for (std::size_t r = 0; r < runs.size(); ++r) {
        SCOPED_TRACE("run " + std::to_string(r + 1) + " of " + source.filename().string());
        const GameRun& e = runs[r];
        const std::string stem = GetParam() + "." + std::to_string(r + 1);
        const fs::path script = work_dir() / (stem + ".tarmac");
        const fs::path out = work_dir() / (stem + ".out");
        const fs::path err = work_dir() / (stem + ".err");
        // The temporary stream is closed at the end of this statement, so the text is on file
        // before the game reads it. Expectation lines have been taken out, so line numbers in the
        // game's messages count lines of this copy and not of the source script.
        std::ofstream(script) << e.script;
        // The fixed seed keeps the output repeatable, the quotes let paths contain spaces, and the
        // empty standard input keeps the game from waiting on a terminal.
        const std::string command = std::string("'") + TARMAC_BINARY_DIR +
                                    "/tarmac' --headless --seed 1 --prefs '" + prefs.string() +
                                    "' --script '" + script.string() + "' " + e.args + " > '" +
                                    out.string() + "' 2> '" + err.string() + "' < /dev/null";
        // `system` returns a wait status, so WEXITSTATUS has a meaning only once WIFEXITED holds.
        // If it does not, the assertion also stops the later runs, which build on this one's
        // store.
        const int raw = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(raw)) << "the game did not exit normally: " << command;
        const std::vector<std::string> got = read_lines(out);
        std::ostringstream stderr_text;
        stderr_text << std::ifstream(err).rdbuf();
        EXPECT_EQ(WEXITSTATUS(raw), e.exit_status) << "stderr:\n" << stderr_text.str();
        for (const auto& part : e.stderr_parts)
            EXPECT_NE(stderr_text.str().find(part), std::string::npos)
                << "stderr lacks: " << part << "\n"
                << stderr_text.str();
        // Going up to the longer of the two lists reports both missing and surplus lines, with
        // "<nothing>" on the shorter side.
        const std::size_t n = std::max(got.size(), e.stdout_lines.size());
        for (std::size_t i = 0; i < n; ++i) {
            const std::string want = i < e.stdout_lines.size() ? e.stdout_lines[i] : "<nothing>";
            const std::string have = i < got.size() ? got[i] : "<nothing>";
            EXPECT_TRUE(matches(want, have)) << "output line " << i + 1 << "\n  want: " << want << "\n  have: " << have;
            if (!matches(want, have)) break; // one difference says enough; the rest follows from it
        }
    }
}

// A second game on the same store file must refuse to start and leave the file alone.
TEST(StoreLock, ASecondGameOnTheSameStoreRefusesToStart) {
    const fs::path prefs = work_dir() / "locked.db";
    const std::string game = std::string("'") + TARMAC_BINARY_DIR +
                             "/tarmac' --headless --prefs '" + prefs.string() + "'";
    // The first game waits for its script on a pipe we hold open.
    FILE* first = popen((game + " > /dev/null").c_str(), "w");
    ASSERT_NE(first, nullptr);
    std::fputs("pref set-int currency 77\nscene\n", first);
    // Writes to the pipe are buffered; without the flush the first game might not see its commands
    // until the pipe is closed.
    std::fflush(first);
    // Give the first game time to open the store: poll for the file.
    for (int i = 0; i < 200 && !fs::exists(prefs); ++i)
        std::system("sleep 0.02");
    // The file can appear before the first game has finished opening the store and saving 77, so
    // its existence alone is not enough to go on.
    std::system("sleep 0.3");
    const fs::path err = work_dir() / "locked.err";
    const fs::path script = work_dir() / "locked.tarmac";
    // A value other than 77, so the final check can tell whether the second game wrote anything.
    std::ofstream(script) << "pref set-int currency 5\n";
    const int raw = std::system(
        (game + " --script '" + script.string() + "' > /dev/null 2> '" + err.string() + "'")
            .c_str());
    // The first game is ended before any result is checked, so a failed assertion cannot leave it
    // running. `pclose` waits for its exit, which also frees the store for the reading run below.
    std::fputs("quit\n", first);
    const int first_status = pclose(first);
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_NE(WEXITSTATUS(raw), 0);
    std::ostringstream text;
    text << std::ifstream(err).rdbuf();
    EXPECT_NE(text.str().find("another"), std::string::npos) << text.str();
    EXPECT_EQ(WEXITSTATUS(first_status), 0);
    // The refused game wrote nothing: the first game's value stands.
    const fs::path check = work_dir() / "locked-check.tarmac";
    std::ofstream(check) << "pref get-int currency\n";
    const fs::path out = work_dir() / "locked-check.out";
    // A third game, started once the first has gone, reads back what the store really holds.
    std::system((game + " --script '" + check.string() + "' > '" + out.string() + "'").c_str());
    EXPECT_EQ(read_lines(out), std::vector<std::string>{"= 77"});
}

// The file name becomes the test's name, for which Google Test accepts only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Scripts, Script, ::testing::ValuesIn(script_names()),
                         [](const ::testing::TestParamInfo<std::string>& p) { return p.param; });

} // namespace

namespace {

// Every malformed script stops with status 2 and a message naming its line.
TEST(MalformedScript, StopsWithStatusTwoNamingTheLine) {
    struct Case {
        const char* script;
        // A part of the expected message, not the whole of it.
        const char* message;
    };
    const std::vector<Case> cases = {
        {"scene\nfly away\n", "unknown command \"fly\""},
        {"scene\nframes\n", "expected: frames N"},
        {"scene\nframes ten\n", "N must be an integer, not \"ten\""},
        {"scene\nframes -1\n", "N must not be negative"},
        {"scene\nseconds 1.5x\n", "S must be a number"},
        {"scene\nseconds 1e300\n", "S must be at most 86400"},
        {"scene\nload 9\n", "no scene with build index 9"},
        {"scene\ncall Nothing.playgame\n", "unknown component class \"Nothing\""},
        {"scene\ncall firstmenuscreen.fly\n", "firstmenuscreen has no operation \"fly\""},
        {"scene\ncall firstmenuscreen.playgame 3\n", "takes no argument"},
        {"scene\ncall firstmenuscreen\n", "expected [OBJECT/]Class.name"},
        {"scene\ncall Ghost/firstmenuscreen.playgame\n", "no object named \"Ghost\""},
        {"scene\ncall Title/firstmenuscreen.playgame\n", "\"Title\" has no firstmenuscreen"},
        {"scene\ncall countdown.back\n", "no countdown in the scene"},
        {"scene\npress\n", "expected: press NAME [FINGER]"},
        {"scene\npress Play two\n", "FINGER must be an integer"},
        {"scene\nclick @Nothing\n", "unknown component class \"Nothing\""},
        {"scene\nkey space sideways\n", "key NAME down|up"},
        {"scene\npointer wiggle\n", "pointer held|released"},
        {"scene\naxis Horizontal far\n", "VALUE must be a number"},
        {"scene\nset Label.fontSize big\n", "Label.fontSize: expected a number"},
        {"scene\nset Label.colour 1\n", "Label has no field \"colour\""},
        {"scene\nget Label\n", "expected [OBJECT/]Class.name"},
        {"scene\ntext Menu\n", "\"Menu\" has no Label"},
        {"scene\npref get-int\n", "expected: pref"},
        {"scene\npref set-int currency lots\n", "V must be an integer"},
        {"scene\ncontact touch Label X\n", "contact enter|leave|collide"},
        {"scene\ntext \"Title\n", "unclosed quote"},
        {"scene\nscene 1\n", "expected: scene"},
        {"scene\nscreenshot shot.png\n", "screenshot needs a window"},
        {"scene\nspeed\n", "no car has been placed"},
        {"scene\nwhere Nobody\n", "no active object named \"Nobody\""},
        {"scene\nautopilot on\n", "no race to drive in this scene"},
        {"scene\nautopilot off\n", "no race to drive in this scene"},
        {"scene\nautopilot on fast\n", "PACE must be a number"},
        {"scene\nautopilot on 1.5\n", "PACE must be 0.1 to 1"},
        {"scene\nautopilot sideways\n", "expected: autopilot on [PACE], or autopilot off"},
        {"scene\nrect Title 1560\n", "expected: rect NAME [WxH]"},
        {"scene\nrect Title 0x720\n", "width and height must be above 0"},
        {"scene\nactive Title maybe\n", "expected: active NAME [true|false]"},
    };
    // All cases can share one store because `system` waits for each game to end before the next
    // one starts.
    const std::string game = std::string("'") + TARMAC_BINARY_DIR +
                             "/tarmac' --headless --prefs '" +
                             (work_dir() / "malformed.db").string() + "'";
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.script);
        // The index in the name keeps each case's script and error text apart.
        const fs::path script = work_dir() / ("malformed" + std::to_string(i) + ".tarmac");
        const fs::path err = work_dir() / ("malformed" + std::to_string(i) + ".err");
        std::ofstream(script) << c.script;
        const int raw = std::system(
            (game + " --script '" + script.string() + "' > /dev/null 2> '" + err.string() + "'")
                .c_str());
        ASSERT_TRUE(WIFEXITED(raw));
        EXPECT_EQ(WEXITSTATUS(raw), 2);
        std::ostringstream text;
        text << std::ifstream(err).rdbuf();
        // The message has to start its location as path, colon, line number, colon.
        EXPECT_NE(text.str().find(script.string() + ":2: "), std::string::npos) << text.str();
        EXPECT_NE(text.str().find(c.message), std::string::npos) << text.str();
    }
}

// Bad command lines are refused before anything starts.
TEST(CommandLine, BadOptionsAreRefused) {
    const std::string game = std::string("'") + TARMAC_BINARY_DIR + "/tarmac'";
    // An unknown option, an option lacking its value, a seed that is not a number, and a window
    // size not written as WxH.
    for (const char* args : {"--bogus", "--seed", "--seed x", "--window 12by3"}) {
        SCOPED_TRACE(args);
        // The arguments are left unquoted so that the shell splits "--seed x" into two.
        const int raw = std::system((game + " " + args + " > /dev/null 2>&1").c_str());
        ASSERT_TRUE(WIFEXITED(raw));
        EXPECT_EQ(WEXITSTATUS(raw), 2);
    }
}

} // namespace

// The real game in a window (under Xvfb): the staged screens draw their key elements in their
// rects, touches, focus, the screenshot option and the services' overlays.
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Png {
    int width = 0;
    int height = 0;
    std::unique_ptr<unsigned char, void (*)(void*)> data{nullptr, &stbi_image_free};
    const unsigned char* at(int x, int y) const {
        return data.get() + (static_cast<std::size_t>(y) * width + x) * 3;
    }
};

Png load(const fs::path& file) {
    Png png;
    int channels = 0;
    png.data.reset(stbi_load(file.c_str(), &png.width, &png.height, &channels, 3));
    return png;
}

std::string run(const std::string& command) {
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
    return {};
}

std::vector<std::string> lines_of(const fs::path& file) {
    std::vector<std::string> out;
    std::ifstream in(file);
    for (std::string l; std::getline(in, l);)
        out.push_back(l);
    return out;
}

// A staged screen of tools/screens/: its script, the sizes it is taken at and its checks.
struct Stage {
    std::string name;
    std::vector<std::string> body;
    std::vector<std::string> sizes;
    struct Check {
        bool text; // else a fill
        std::string object;
    };
    std::vector<Check> checks;
};

std::vector<Stage> stages() {
    std::vector<Stage> out;
    for (const auto& entry : fs::directory_iterator(fs::path(TARMAC_SOURCE_DIR) / "tools/screens")) {
        if (entry.path().extension() != ".tarmac") continue;
        Stage stage{entry.path().stem().string(), {}, {}, {}};
        for (const std::string& line : lines_of(entry.path())) {
            std::istringstream words(line);
            std::string mark, what;
            words >> mark >> what;
            if (mark != "#=") {
                stage.body.push_back(line);
            } else if (what == "sizes") {
                for (std::string size; words >> size;)
                    stage.sizes.push_back(size);
            } else if (what == "text" || what == "fill") {
                std::string object;
                words >> object;
                stage.checks.push_back({what == "text", object});
            } else {
                ADD_FAILURE() << entry.path() << ": unknown check \"" << what << "\"";
            }
        }
        out.push_back(std::move(stage));
    }
    std::sort(out.begin(), out.end(), [](const Stage& a, const Stage& b) { return a.name < b.name; });
    return out;
}

struct Colour {
    float r = 0, g = 0, b = 0, a = 1;
};

bool near(const unsigned char* p, const Colour& c, int tolerance) {
    return std::abs(p[0] - c.r * 255) <= tolerance && std::abs(p[1] - c.g * 255) <= tolerance &&
           std::abs(p[2] - c.b * 255) <= tolerance;
}

// A label's ink: pixels of its colour near its rect, all of them inside it.
void check_text(const Png& png, float x, float y, float w, float h, const Colour& c) {
    // Wide to the sides, where a line too long for its rect would run out; narrow above and
    // below, where a plate's edge may end and the world begin.
    const int margin_x = 6, margin_y = 2, slack = 3;
    int count = 0, lo_x = png.width, lo_y = png.height, hi_x = -1, hi_y = -1;
    for (int py = std::max(0, int(y) - margin_y); py < std::min(png.height, int(y + h) + margin_y);
         ++py)
        for (int px = std::max(0, int(x) - margin_x);
             px < std::min(png.width, int(x + w) + margin_x); ++px)
            if (near(png.at(px, py), c, 32)) {
                ++count;
                lo_x = std::min(lo_x, px), hi_x = std::max(hi_x, px);
                lo_y = std::min(lo_y, py), hi_y = std::max(hi_y, py);
            }
    ASSERT_GT(count, 12) << "no ink of its colour";
    EXPECT_GE(lo_x, x - slack);
    EXPECT_LE(hi_x, x + w + slack);
    EXPECT_GE(lo_y, y - slack);
    EXPECT_LE(hi_y, y + h + slack);
}

// An image covering its rect: just inside the middle of each edge it shows its own colour
// (or, translucent, one colour over whatever is behind).
void check_fill(const Png& png, float x, float y, float w, float h, const Colour& c) {
    const float in = 7;
    const int points[4][2] = {{int(x + w / 2), int(y + in)},
                              {int(x + w / 2), int(y + h - in)},
                              {int(x + in), int(y + h / 2)},
                              {int(x + w - in), int(y + h / 2)}};
    for (const auto& p : points) {
        ASSERT_TRUE(p[0] >= 0 && p[1] >= 0 && p[0] < png.width && p[1] < png.height)
            << "off the screen";
        const unsigned char* got = png.at(p[0], p[1]);
        if (c.a >= 1.0f) {
            EXPECT_TRUE(near(got, c, 6)) << "at " << p[0] << ", " << p[1] << ": " << int(got[0])
                                         << " " << int(got[1]) << " " << int(got[2]);
        } else {
            const unsigned char* first = png.at(points[0][0], points[0][1]);
            EXPECT_TRUE(near(got, {first[0] / 255.0f, first[1] / 255.0f, first[2] / 255.0f}, 10))
                << "at " << p[0] << ", " << p[1];
        }
    }
}

// Every staged screen at each of its sizes: the picture is not blank, each checked label's
// ink lies in its rect and each checked image fills its rect. The pictures stay in the build
// folder's screens/ for a person to look at.
TEST(StagedScreens, KeyElementsSitInTheirRects) {
    const std::vector<Stage> all = stages();
    ASSERT_GE(all.size(), 15u);
    const fs::path dir = fs::path(TARMAC_BINARY_DIR) / "screens";
    fs::create_directories(dir);
    std::set<std::string> sizes;
    for (const Stage& s : all)
        sizes.insert(s.sizes.begin(), s.sizes.end());
    // One run of the game per size, the sizes at once: each run takes every stage of its size
    // and, after each picture, asks for the rects and colours the checks need.
    std::vector<std::future<void>> runs;
    for (const std::string& size : sizes) {
        std::ostringstream script;
        for (const Stage& s : all) {
            if (std::find(s.sizes.begin(), s.sizes.end(), size) == s.sizes.end()) continue;
            for (const std::string& line : s.body)
                script << (line == "screenshot SHOT"
                               ? "screenshot \"" + (dir / (s.name + "-" + size + ".png")).string() + "\""
                               : line)
                       << "\n";
            for (const Stage::Check& c : s.checks)
                script << "rect " << c.object << " " << size << "\nget " << c.object
                       << (c.text ? "/Label.color" : "/Image.color") << "\n";
        }
        std::ofstream(dir / ("stage-" + size + ".tarmac")) << script.str();
        fs::remove(dir / ("progress-" + size + ".db"));
        runs.push_back(std::async(std::launch::async, [dir, size] {
            run(std::string("'") + TARMAC_BINARY_DIR + "/tarmac' --prefs '" +
                (dir / ("progress-" + size + ".db")).string() + "' --window " + size +
                " --script '" + (dir / ("stage-" + size + ".tarmac")).string() + "' > '" +
                (dir / ("out-" + size + ".txt")).string() + "'");
        }));
    }
    for (auto& r : runs)
        r.get();

    for (const std::string& size : sizes) {
        SCOPED_TRACE(size);
        int width = 0, height = 0;
        ASSERT_EQ(std::sscanf(size.c_str(), "%dx%d", &width, &height), 2);
        const float scale = std::min(width / 1280.0f, height / 720.0f);
        std::vector<std::string> replies;
        for (const std::string& line : lines_of(dir / ("out-" + size + ".txt")))
            if (line.rfind("= ", 0) == 0) replies.push_back(line);
        std::size_t next = 0;
        for (const Stage& s : all) {
            if (std::find(s.sizes.begin(), s.sizes.end(), size) == s.sizes.end()) continue;
            SCOPED_TRACE(s.name);
            const Png png = load(dir / (s.name + "-" + size + ".png"));
            ASSERT_TRUE(png.data) << "no screenshot";
            ASSERT_EQ(png.width, width);
            ASSERT_EQ(png.height, height);
            std::set<int> colours;
            for (int y = 0; y < png.height; y += 3)
                for (int x = 0; x < png.width; x += 3) {
                    const unsigned char* p = png.at(x, y);
                    colours.insert(p[0] << 16 | p[1] << 8 | p[2]);
                }
            EXPECT_GT(colours.size(), 20u) << "blank";
            for (const Stage::Check& c : s.checks) {
                SCOPED_TRACE(c.object);
                ASSERT_LT(next + 1, replies.size()) << "the run stopped early";
                float x, y, w, h;
                ASSERT_EQ(std::sscanf(replies[next].c_str(), "= %f %f %f %f", &x, &y, &w, &h), 4)
                    << replies[next];
                Colour colour;
                char kind[32];
                ASSERT_EQ(std::sscanf(replies[next + 1].c_str(), "= %31s %f %f %f %f", kind,
                                      &colour.r, &colour.g, &colour.b, &colour.a),
                          5)
                    << replies[next + 1];
                next += 2;
                if (c.text)
                    check_text(png, x * scale, y * scale, w * scale, h * scale, colour);
                else
                    check_fill(png, x * scale, y * scale, w * scale, h * scale, colour);
            }
        }
        EXPECT_EQ(next, replies.size()) << "replies left over";
    }
}

} // namespace

namespace {

// Runs a script in a window of `size` and returns what it printed.
std::vector<std::string> windowed(const std::string& size, const std::string& script) {
    const fs::path dir =
        fs::temp_directory_path() / ("tarmac-touch-" + std::to_string(std::random_device{}()));
    fs::create_directories(dir);
    std::ofstream(dir / "s.tarmac") << script;
    run(std::string("'") + TARMAC_BINARY_DIR + "/tarmac' --prefs '" + (dir / "p.db").string() +
        "' --window " + size + " --script '" + (dir / "s.tarmac").string() + "' > '" +
        (dir / "out").string() + "'");
    auto lines = lines_of(dir / "out");
    fs::remove_all(dir);
    return lines;
}

// Two fingers on a real touch screen: one steers right, one holds the forward pedal.
TEST(Touch, TwoFingersSteerAndDriveAtOnce) {
    const auto out = windowed("1280x720", R"(load 2
seconds 0.5
touch down 3 0.215 0.854
touch down 8 0.918 0.854
seconds 1
axis Horizontal
get CarUserControl.input
touch up 3 0.215 0.854
seconds 1
axis Horizontal
get CarUserControl.input
touch up 8 0.918 0.854
frames 2
get CarUserControl.input
)");
    EXPECT_EQ(out,
              (std::vector<std::string>{"= 1", "= CarUserControl.input 1", "= 0",
                                        "= CarUserControl.input 1", "= CarUserControl.input 0"}));
}

// In a tall window the pedals keep to the bottom right corner, where a thumb finds them.
TEST(Touch, ThePedalsFollowTheCornerOfATallWindow) {
    const auto out = windowed("800x1000", R"(load 2
touch down 0 0.918 0.934
frames 3
get CarUserControl.input
touch up 0 0.918 0.934
touch down 0 0.918 0.854
frames 3
get CarUserControl.input
)");
    // Where the pedal sits on a wide screen there is nothing on a tall one.
    EXPECT_EQ(out,
              (std::vector<std::string>{"= CarUserControl.input 1", "= CarUserControl.input 0"}));
}

} // namespace

namespace {

// Losing focus in a race opens its pause menu, so the player comes back to a paused race;
// elsewhere it changes nothing.
TEST(Focus, LosingFocusPausesARace) {
    const auto out = windowed("1280x720", R"(clock
focus lost
frames 2
clock
load 2
press Forward
seconds 1
focus lost
frames 2
clock
active PausePanel
get CarUserControl.input
click Resume
clock
)");
    // The finger on the pedal is released too: SDL sends no finger-up after focus goes.
    EXPECT_EQ(out, (std::vector<std::string>{"= 1", "= 1", "= 0", "= active",
                                             "= CarUserControl.input 0", "= 1"}));
}

} // namespace

namespace {

// `--screenshot FILE --after SECONDS` plays that long, writes the frame and quits.
TEST(Screenshot, TheCommandLineTakesOneAndQuits) {
    const fs::path dir =
        fs::temp_directory_path() / ("tarmac-shot-" + std::to_string(std::random_device{}()));
    fs::create_directories(dir);
    run(std::string("'") + TARMAC_BINARY_DIR + "/tarmac' --prefs '" + (dir / "p.db").string() +
        "' --screenshot '" + (dir / "menu.png").string() + "' --after 0.5");
    const Png png = load(dir / "menu.png");
    ASSERT_TRUE(png.data);
    EXPECT_EQ(png.width, 1280);
    fs::remove_all(dir);
}

} // namespace

namespace {

// The services' overlays in a window: the banner drawn at the bottom centre over every scene,
// the test advert covering the screen and closed by a touch on its Close, the store's dialog
// bought from by a touch on Buy. Touches on the scene under a modal overlay do nothing.
TEST(Overlays, TheyAreDrawnAboveTheSceneAndTakeTheTouches) {
    const fs::path dir =
        fs::temp_directory_path() / ("tarmac-overlays-" + std::to_string(std::random_device{}()));
    fs::create_directories(dir);
    const std::string banner = (dir / "banner.png").string();
    const std::string advert = (dir / "advert.png").string();
    std::ofstream(dir / "s.tarmac")
        << "seconds 1.6\nscreenshot " << banner << "\nclick WatchVideo\nseconds 8.1\nscreenshot "
        << advert << R"(
touch down 0 0.5 0.5
touch up 0 0.5 0.5
touch down 0 0.17 0.44
touch up 0 0.17 0.44
frames 2
ads state
touch down 0 0.5 0.74
touch up 0 0.5 0.74
frames 2
click OpenCoinShop
frames 2
touch down 1 0.5 0.5
touch up 1 0.5 0.5
frames 1
touch down 1 0.6 0.694
touch up 1 0.6 0.694
frames 2
pref get-int currency
)";
    run(std::string("'") + TARMAC_BINARY_DIR + "/tarmac' --prefs '" + (dir / "p.db").string() +
        "' --window 640x360 --script '" + (dir / "s.tarmac").string() + "' > '" +
        (dir / "out").string() + "'"); // half the reference canvas: a quarter of the drawing
    EXPECT_EQ(lines_of(dir / "out"),
              (std::vector<std::string>{"= initialised=yes ready=video,fullpic,Banner "
                                        "showing=rewardedVideo buttons=close banner=Banner "
                                        "position=4",
                                        "get 10 coin", "You received 1000 Credits!", "= 1010"}));
    const Png menu = load(banner);
    ASSERT_TRUE(menu.data);
    // The yellow strip: 320 x 50 reference pixels at the bottom centre, nothing of it beside.
    auto yellow = [](const unsigned char* p) { return p[0] > 200 && p[1] > 170 && p[2] < 120; };
    EXPECT_TRUE(yellow(menu.at(245, 357)));
    EXPECT_TRUE(yellow(menu.at(395, 338)));
    EXPECT_FALSE(yellow(menu.at(235, 350)));
    EXPECT_FALSE(yellow(menu.at(320, 330)));
    // The advert covers the menu's buttons with its backdrop.
    const Png cover = load(advert);
    ASSERT_TRUE(cover.data);
    const unsigned char* watch = cover.at(170, 170); // the menu's orange Play lies here
    EXPECT_LT(watch[0], 40);
    fs::remove_all(dir);
}

} // namespace

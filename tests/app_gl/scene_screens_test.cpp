// The real game in a window (under Xvfb): every scene draws, and its title label lands in the
// rect its layout gives it.
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>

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

TEST(SceneScreens, EverySceneDrawsItsTitleInItsRect) {
    const fs::path dir =
        fs::temp_directory_path() / ("tarmac-screens-" + std::to_string(std::random_device{}()));
    fs::create_directories(dir);
    const std::string game =
        std::string("'") + TARMAC_BINARY_DIR + "/tarmac' --prefs '" + (dir / "p.db").string() + "'";
    std::ostringstream shots, rects;
    for (int i = 0; i < 9; ++i) {
        shots << "load " << i << "\nframes 2\nscreenshot \""
              << (dir / ("scene" + std::to_string(i) + ".png")).string() << "\"\n";
        rects << "load " << i << "\nrect Title\n";
    }
    std::ofstream(dir / "shots.tarmac") << shots.str();
    std::ofstream(dir / "rects.tarmac") << rects.str();
    run(game + " --window 1280x720 --script '" + (dir / "shots.tarmac").string() + "' > /dev/null");
    run(game + " --headless --script '" + (dir / "rects.tarmac").string() + "' > '" +
        (dir / "rects.out").string() + "'");
    // The replies only: the showroom's car also logs its missing pedal buttons.
    std::vector<std::string> rect_lines;
    for (const std::string& line : lines_of(dir / "rects.out"))
        if (line.rfind("= ", 0) == 0) rect_lines.push_back(line);
    ASSERT_EQ(rect_lines.size(), 9u);

    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE("scene " + std::to_string(i));
        const Png png = load(dir / ("scene" + std::to_string(i) + ".png"));
        ASSERT_TRUE(png.data) << "no screenshot";
        ASSERT_EQ(png.width, 1280);
        ASSERT_EQ(png.height, 720);
        // Not blank: a drawn scene has many colours (text edges alone give dozens).
        std::set<int> colours;
        for (int y = 0; y < png.height; y += 3)
            for (int x = 0; x < png.width; x += 3) {
                const unsigned char* p = png.at(x, y);
                colours.insert(p[0] << 16 | p[1] << 8 | p[2]);
            }
        EXPECT_GT(colours.size(), 20u);

        // The title's white text lies inside its rect: find the bright pixels around the rect.
        float rx, ry, rw, rh;
        ASSERT_EQ(std::sscanf(rect_lines[i].c_str(), "= %f %f %f %f", &rx, &ry, &rw, &rh), 4)
            << rect_lines[i];
        // Wide to the sides, narrow above and below: a level's white lane stripes run up to
        // the horizon just under its title. Only the text's own white counts: the clouds of a
        // level's sky are bright too, but never that white.
        const int margin = 60;
        const int v_margin = 10;
        int lo_x = png.width, lo_y = png.height, hi_x = -1, hi_y = -1, bright = 0;
        for (int y = std::max(0, int(ry) - v_margin);
             y < std::min(png.height, int(ry + rh) + v_margin); ++y)
            for (int x = std::max(0, int(rx) - margin);
                 x < std::min(png.width, int(rx + rw) + margin); ++x) {
                const unsigned char* p = png.at(x, y);
                if (p[0] > 242 && p[1] > 242 && p[2] > 242) {
                    ++bright;
                    lo_x = std::min(lo_x, x), hi_x = std::max(hi_x, x);
                    lo_y = std::min(lo_y, y), hi_y = std::max(hi_y, y);
                }
            }
        EXPECT_GT(bright, 100) << "no title text drawn near its rect";
        EXPECT_GE(lo_x, rx - 2);
        EXPECT_LE(hi_x, rx + rw + 2);
        EXPECT_GE(lo_y, ry - 2);
        EXPECT_LE(hi_y, ry + rh + 2);
        // Centred text: its middle near the rect's middle.
        EXPECT_NEAR((lo_x + hi_x) / 2.0, rx + rw / 2.0, 8.0);
    }
    fs::remove_all(dir);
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
    const unsigned char* watch = cover.at(30, 150); // the menu's orange button lies here
    EXPECT_LT(watch[0], 40);
    fs::remove_all(dir);
}

} // namespace

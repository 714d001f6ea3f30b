#pragma once

#include <functional>
#include <iosfwd>
#include <stdexcept>
#include <string>
#include <vector>

namespace tarmac {

class Game;

// A script line that cannot be run: the run stops with exit status 2.
class ScriptError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The automation script: one command a line, run between frames against the real scenes.
// Replies go to `out` as "= ..." lines, in order with the console log.
class ScriptRunner {
  public:
    ScriptRunner(Game& game, std::ostream& out);

    // Runs every line (until `quit` or the game quits). Throws ScriptError naming the line.
    void run(std::istream& script, const std::string& name);
    // One command; returns false when the run is over.
    bool run_line(const std::string& line);
    // Runs one frame of 1/60 s.
    void frame();
    // In a window: each frame also pumps events and draws, and `screenshot FILE` writes the
    // latest frame as a PNG (it throws ScriptError when it cannot).
    void set_frame_function(std::function<void()> f) { m_frame = std::move(f); }
    void set_screenshot(std::function<void(const std::string&)> f) { m_screenshot = std::move(f); }
    bool can_screenshot() const { return static_cast<bool>(m_screenshot); }
    // In a window: `touch down|move|up FINGER X Y` becomes a touch-screen event of the
    // next frame (X and Y are fractions of the window).
    using TouchFunction = std::function<void(const std::string& kind, int finger, float x, float y)>;
    void set_touch(TouchFunction f) { m_touch = std::move(f); }
    bool can_touch() const { return static_cast<bool>(m_touch); }
    void touch(const std::string& kind, int finger, float x, float y) { m_touch(kind, finger, x, y); }
    // In a window: `focus lost` tells the game, through SDL, that its window lost focus.
    void set_focus_lost(std::function<void()> f) { m_focus_lost = std::move(f); }
    bool can_lose_focus() const { return static_cast<bool>(m_focus_lost); }
    void lose_focus() { m_focus_lost(); }
    void screenshot(const std::string& file) { m_screenshot(file); }

    static constexpr double frame_time = 1.0 / 60.0;

  private:
    Game& m_game;
    std::ostream& m_out;
    std::function<void()> m_frame;
    std::function<void(const std::string&)> m_screenshot;
    TouchFunction m_touch;
    std::function<void()> m_focus_lost;
};

// Splits a line into words; "double quoted" words may hold spaces and \" or \\ escapes.
std::vector<std::string> split_words(const std::string& line);

} // namespace tarmac

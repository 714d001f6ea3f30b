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
    void screenshot(const std::string& file) { m_screenshot(file); }

    static constexpr double frame_time = 1.0 / 60.0;

  private:
    Game& m_game;
    std::ostream& m_out;
    std::function<void()> m_frame;
    std::function<void(const std::string&)> m_screenshot;
};

// Splits a line into words; "double quoted" words may hold spaces and \" or \\ escapes.
std::vector<std::string> split_words(const std::string& line);

} // namespace tarmac

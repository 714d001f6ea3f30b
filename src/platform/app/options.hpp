#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace tarmac {

// The runner's own command line, for tests and debugging; the game itself reads none of it.
struct Options {
    bool headless = false;             // no window, no GL: run a script
    std::optional<std::string> prefs;  // the progress store file (default: per-user data path)
    std::optional<std::uint32_t> seed; // the random integer source
    std::optional<std::string> script; // automation script file (headless: stdin when absent)
    int width = 1280;                  // window size
    int height = 720;
    bool fullscreen = false;
    std::optional<std::string> screenshot; // write a PNG of the frame after `after` seconds
    double after = 0.0;
    bool help = false;
};

class UsageError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

Options parse_options(const std::vector<std::string>& args);
const char* usage();

} // namespace tarmac

#pragma once

#include <functional>
#include <string_view>

namespace tarmac {

// The console log: the game's diagnostic lines and the platform's error reports.
// By default lines go to standard output, warnings as "warning: " + text and errors as
// "error: " + text; trace lines, which come every frame, go to standard error so that they
// do not bury the others. Nothing else in the game prints.
class Log {
  public:
    enum class Level { plain, warning, error, trace };
    using Sink = std::function<void(Level, std::string_view)>;

    Log();

    void plain(std::string_view text) { write(Level::plain, text); }
    void warning(std::string_view text) { write(Level::warning, text); }
    void error(std::string_view text) { write(Level::error, text); }
    // A line written on every frame (the distance read-out's position).
    void trace(std::string_view text) { write(Level::trace, text); }
    void write(Level level, std::string_view text);

    // Replaces where lines go (tests capture them; the window build also mirrors them).
    void set_sink(Sink sink) { m_sink = std::move(sink); }

    // The default sink: one line on standard output (trace: standard error), flushed at once.
    static void print(Level level, std::string_view text);

  private:
    Sink m_sink;
};

} // namespace tarmac

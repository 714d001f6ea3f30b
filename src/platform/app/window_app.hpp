#pragma once

#include <memory>

namespace tarmac {

class Game;
class GlWindow;
class Renderer;
class WindowApp;
struct Options;

// The game in a desktop window: SDL events in, engine frames paced to the target frame rate.
// Returns the process exit status.
int run_window(Game& game, const Options& options);

// The same game in a window whose loop another drives, frame by frame: the browser's
// animation frames. The sound opens at the first touch, click or key, as browsers require.
class WindowFrames {
  public:
    WindowFrames(Game& game, GlWindow& window, Renderer& renderer);
    ~WindowFrames();
    WindowFrames(const WindowFrames&) = delete;
    WindowFrames& operator=(const WindowFrames&) = delete;

    // Events in, one frame of dt seconds run and drawn.
    void frame(double dt);
    // The page went away (hidden, or a phone turned upright): a race pauses as on focus loss
    // and the sound stops; back: the sound goes on.
    void set_away(bool away);
    bool sound_opened() const;

  private:
    std::unique_ptr<WindowApp> m_app;
};

} // namespace tarmac

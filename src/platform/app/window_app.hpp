#pragma once

namespace tarmac {

class Game;
struct Options;

// The game in a desktop window: SDL events in, engine frames paced to the target frame rate.
// Returns the process exit status.
int run_window(Game& game, const Options& options);

} // namespace tarmac

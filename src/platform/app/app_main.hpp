#pragma once

namespace tarmac {

class GameModule;

// The whole program around a game: reads the command line, opens the progress store, the
// game module's first scene and then either a window or the headless script runner. Returns
// the process exit status: 0, 1 when the game cannot start (its store or its data), 2 for a
// bad command line or script, 3 when another game holds the store.
int app_main(const GameModule& module, int argc, char** argv);

} // namespace tarmac

#pragma once

namespace tarmac {

class Game;
class GameModule;

// The game in the browser: the page's canvas, frames on the browser's animation frames through
// emscripten_set_main_loop, the store on localStorage. It never returns: the page keeps
// running the loop (main's own frame, which holds the module, is kept alive meanwhile).
int run_browser(const GameModule& module);

// The running game, for the test site's hooks; nullptr before it started.
Game* browser_game();

} // namespace tarmac

/*
 * Runs the program from command line to exit status. Options are parsed first, then the game is
 * built and its first scene opened, and control passes to the window or to the headless script
 * runner. Failures arrive as exceptions and are turned here into a message on stderr and a status.
 * In a browser build none of this applies and the browser loop takes over at once.
 */
#include "platform/app/app_main.hpp"

#include "platform/app/browser_loop.hpp"
#include "platform/app/game.hpp"
#include "platform/app/options.hpp"
#include "platform/app/script.hpp"
#include "platform/app/window_app.hpp"
#include "platform/core/game_module.hpp"
#include "platform/store/sqlite_prefs.hpp"

#include <cstdio>
#include <fstream>
#include <iostream>

namespace tarmac {
namespace {

int run_headless(Game& game, const Options& options) {
    ScriptRunner runner(game, std::cout);
    // Run before any input is read, so the script's first command meets a scene that has already
    // had a frame.
    runner.frame(); // the first scene's first frame
    try {
        if (options.script) {
            std::ifstream file(*options.script);
            if (!file) {
                std::fprintf(stderr, "tarmac: cannot read the script %s\n",
                             options.script->c_str());
                return 2;
            }
            runner.run(file, *options.script);
        } else {
            runner.run(std::cin, "stdin");
        }
    } catch (const ScriptError& e) {
        std::fprintf(stderr, "tarmac: %s\n", e.what());
        return 2;
    }
    return 0;
}

} // namespace

int app_main(const GameModule& module, int argc, char** argv) {
#ifdef __EMSCRIPTEN__
    // In the browser there is no command line: the page is the window.
    (void)argc;
    (void)argv;
    return run_browser(module);
#endif
    Options options;
    try {
        // Starts at argv + 1 to leave out the program's name.
        options = parse_options(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const UsageError& e) {
        std::fprintf(stderr, "tarmac: %s\n%s", e.what(), usage());
        return 2;
    }
    if (options.help) {
        std::fputs(usage(), stdout);
        return 0;
    }
    try {
        Game game(module, options);
        if (!game.engine().open_scene(module.first_scene())) return 1;
        // Handlers are tried in order, so the locked store stands ahead of the general store error
        // and keeps its own status, 3.
        return options.headless ? run_headless(game, options) : run_window(game, options);
    } catch (const StoreLockedError& e) {
        std::fprintf(stderr, "tarmac: %s\n", e.what());
        return 3;
    } catch (const StoreError& e) {
        std::fprintf(stderr, "tarmac: the progress store cannot be opened: %s\n", e.what());
        return 1;
    } catch (const GameDataError& e) {
        std::fprintf(stderr, "tarmac: %s\n", e.what());
        return 1;
    }
}

} // namespace tarmac

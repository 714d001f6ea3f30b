// The browser tests' window into the running game: one automation script command at a time
// (text, active, rect, speed, where, pref, scene, clock and the rest), its replies returned.
// Linked into the test site only, never into the players' site.
#include "platform/app/browser_loop.hpp"
#include "platform/app/script.hpp"

#include <emscripten.h>

#include <sstream>
#include <string>

extern "C" EMSCRIPTEN_KEEPALIVE const char* tarmac_test_command(const char* line) {
    static std::string reply;
    tarmac::Game* game = tarmac::browser_game();
    if (!game) return "not started";
    std::ostringstream out;
    try {
        tarmac::ScriptRunner runner(*game, out);
        runner.run_line(line);
        reply = out.str();
    } catch (const tarmac::ScriptError& e) {
        reply = std::string("script error: ") + e.what();
    }
    return reply.c_str();
}

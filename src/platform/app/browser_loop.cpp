#include "platform/app/browser_loop.hpp"

#include "platform/app/game.hpp"
#include "platform/app/options.hpp"
#include "platform/app/window_app.hpp"
#include "platform/core/game_module.hpp"
#include "platform/render/gl_window.hpp"
#include "platform/render/renderer.hpp"

#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdio>
#include <memory>
#include <string>

namespace tarmac {
namespace {

// What the page shows in place of the game (web/page.js).
EM_JS(void, tarmac_page_stopped, (const char* kind, const char* detail), {
    if (typeof Module.tarmacStopped === "function")
        Module.tarmacStopped(UTF8ToString(kind), UTF8ToString(detail));
});

// The game's log on the browser's console, each line at its own level: errors as errors,
// and the per-frame trace lines at the debug level, which consoles hide by default.
EM_JS(void, tarmac_console, (int level, const char* text, std::size_t size), {
    var line = UTF8ToString(text, size);
    if (level === 1) console.warn("warning: " + line);
    else if (level === 2) console.error("error: " + line);
    else if (level === 3) console.debug(line);
    else console.log(line);
});

void console_line(Log::Level level, std::string_view text) {
    const int kind = level == Log::Level::warning ? 1
                     : level == Log::Level::error ? 2
                     : level == Log::Level::trace ? 3
                                                  : 0;
    tarmac_console(kind, text.data(), text.size());
}

EM_JS(void, tarmac_page_started, (), {
    if (typeof Module.tarmacStarted === "function") Module.tarmacStarted();
});

// Everything the loop needs, on the heap: the browser calls the loop long after run_browser's
// own frame is gone.
struct Running {
    std::unique_ptr<Game> game;
    std::unique_ptr<GlWindow> window;
    std::unique_ptr<Renderer> renderer;
    std::unique_ptr<WindowFrames> frames;
    double last_ms = 0.0; // when the last frame ran
    bool away = false;
    bool first_frame = true;
};

Running* running = nullptr;

// Slack against the display's own timing: at 60 Hz a 30 fps target runs every other
// animation frame, not every third one.
constexpr double frame_slack_ms = 2.0;

// The window takes the size the page gave the canvas, so that what is drawn and laid out
// fills it pixel for pixel.
void follow_canvas(GlWindow& window) {
    int width = 0;
    int height = 0;
    if (emscripten_get_canvas_element_size("#canvas", &width, &height) != EMSCRIPTEN_RESULT_SUCCESS)
        return;
    if (width < 1 || height < 1 || glm::ivec2(width, height) == window.window_size()) return;
    SDL_SetWindowSize(SDL_GetWindowFromID(window.id()), width, height);
}

void animation_frame(void*) {
    Running& r = *running;
    Engine& engine = r.game->engine();
    const double now = emscripten_get_now();
    if (r.away) {
        r.last_ms = now; // no catch-up of the time away
        return;
    }
    const int fps = engine.target_frame_rate();
    if (fps > 0 && now - r.last_ms < 1000.0 / fps - frame_slack_ms) return;
    const double dt = r.first_frame ? 1.0 / 60.0 : (now - r.last_ms) / 1000.0;
    r.last_ms = now;
    follow_canvas(*r.window);
    r.frames->frame(dt);
    if (r.first_frame) {
        r.first_frame = false;
        tarmac_page_started();
    }
    if (engine.quit_requested()) {
        emscripten_cancel_main_loop();
        tarmac_page_stopped("quit", "");
    }
}

} // namespace

Game* browser_game() {
    return running ? running->game.get() : nullptr;
}

int run_browser(const GameModule& module) {
    // One pointer path, as on the desktop: the mouse is a finger.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "1");
    // The page keeps its keys for itself (reload, devtools) except the game's.
    SDL_SetHint(SDL_HINT_EMSCRIPTEN_KEYBOARD_ELEMENT, "#canvas");
    auto r = std::make_unique<Running>();
    try {
        r->game = std::make_unique<Game>(module, Options{});
        r->game->log().set_sink(&console_line);
        if (!r->game->engine().open_scene(module.first_scene())) {
            tarmac_page_stopped("failed", "the first scene cannot be loaded (see the console)");
            return 1;
        }
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
            throw std::runtime_error(SDL_GetError());
        WindowOptions w;
        // The page sizes the canvas, at the device's pixel ratio (capped); the window follows.
        w.resizable = false;
        w.high_dpi = false;
        r->window = std::make_unique<GlWindow>(w);
        r->renderer = std::make_unique<Renderer>(bundled_font_path());
        r->frames = std::make_unique<WindowFrames>(*r->game, *r->window, *r->renderer);
    } catch (const StoreError& e) {
        tarmac_page_stopped("failed", (std::string("the progress store cannot be opened: ") + e.what()).c_str());
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tarmac: the game cannot start: %s\n", e.what());
        tarmac_page_stopped("failed", e.what());
        return 1;
    }
    r->last_ms = emscripten_get_now();
    running = r.release();
    // fps 0: on the browser's animation frames, which follow the display.
    emscripten_set_main_loop_arg(animation_frame, nullptr, 0, 1);
    return 0; // not reached: the loop above never returns
}

} // namespace tarmac

// The page went away (hidden, or a phone turned upright) or came back.
extern "C" EMSCRIPTEN_KEEPALIVE void tarmac_set_away(int away) {
    if (!tarmac::running || tarmac::running->away == (away != 0)) return;
    tarmac::running->away = away != 0;
    tarmac::running->frames->set_away(away != 0);
}

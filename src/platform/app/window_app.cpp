#include "platform/app/window_app.hpp"

#include "platform/app/game.hpp"
#include "platform/app/options.hpp"

#include <SDL.h>

#include <cstdio>

namespace tarmac {
namespace {

// The game's key names for the keys it reads.
const char* key_name(SDL_Keycode key) {
    switch (key) {
    case SDLK_SPACE:
        return "space";
    case SDLK_ESCAPE:
        return "escape";
    case SDLK_LEFT:
        return "left";
    case SDLK_RIGHT:
        return "right";
    case SDLK_UP:
        return "up";
    case SDLK_DOWN:
        return "down";
    case SDLK_a:
        return "a";
    case SDLK_d:
        return "d";
    case SDLK_s:
        return "s";
    case SDLK_w:
        return "w";
    default:
        return nullptr;
    }
}

// The arrows and A/D steer through the "Horizontal" axis.
void feed_keyboard_steering(Input& input) {
    const float right = input.key("right") || input.key("d") ? 1.0f : 0.0f;
    const float left = input.key("left") || input.key("a") ? 1.0f : 0.0f;
    input.set_axis("Horizontal", "keyboard", right - left);
}

} // namespace

int run_window(Game& game, const Options& options) {
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "1");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "tarmac: cannot open a window: %s\n", SDL_GetError());
        return 1;
    }
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_Window* window =
        SDL_CreateWindow("Tarmac Sprint", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         options.width, options.height, flags);
    if (!window) {
        std::fprintf(stderr, "tarmac: cannot open a window: %s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, 0);

    Engine& engine = game.engine();
    Uint64 last = SDL_GetPerformanceCounter();
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    while (!engine.quit_requested()) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            int w = 0;
            int h = 0;
            SDL_GetWindowSize(window, &w, &h);
            const glm::vec2 screen(static_cast<float>(w), static_cast<float>(h));
            switch (e.type) {
            case SDL_QUIT:
                engine.quit();
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERUP: {
                const glm::vec2 at(e.tfinger.x * screen.x, e.tfinger.y * screen.y);
                const int finger = static_cast<int>(e.tfinger.fingerId);
                GameObject* hit = game.ui().hit_test(at, screen);
                if (e.type == SDL_FINGERDOWN) {
                    if (hit) game.ui().pointer_down(finger, *hit);
                    game.input().set_pointer_held(true);
                } else {
                    game.ui().pointer_up(finger, hit);
                    game.input().set_pointer_held(false);
                }
                break;
            }
            case SDL_FINGERMOTION:
                game.input().add_pointer_delta({e.tfinger.dx * screen.x, e.tfinger.dy * screen.y});
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                if (const char* name = key_name(e.key.keysym.sym)) {
                    game.input().set_key(name, e.type == SDL_KEYDOWN);
                    feed_keyboard_steering(game.input());
                }
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                    game.ui().release_all();
                    game.input().release_all();
                }
                break;
            default:
                break;
            }
        }
        const Uint64 now = SDL_GetPerformanceCounter();
        engine.run_frame(static_cast<double>(now - last) / frequency);
        game.input().end_frame();
        last = now;
        if (renderer) {
            SDL_SetRenderDrawColor(renderer, 24, 28, 36, 255);
            SDL_RenderClear(renderer);
            SDL_RenderPresent(renderer);
        }
        const int fps = engine.target_frame_rate() > 0 ? engine.target_frame_rate() : 60;
        const double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / frequency;
        const double wait = 1.0 / fps - spent;
        if (wait > 0) SDL_Delay(static_cast<Uint32>(wait * 1000.0));
    }
    if (renderer) SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}

} // namespace tarmac

/*
 * Feeds SDL events to the game, runs and draws engine frames, and keeps the sound and shadow
 * quality in step with them. WindowApp does the work, and its three drivers (a paced loop, a
 * script and an outside caller) each pump events first and then run one frame. Drawing is not
 * called from that frame step: it is hooked into the engine when the app is built. Input events
 * change shared finger, pad and trigger state, which losing focus clears except for the open pads.
 * The functions at the end build the app and turn its outcome into an exit status.
 */
#include "platform/app/window_app.hpp"

#include "platform/app/audio.hpp"
#include "platform/app/driving_controls.hpp"
#include "platform/app/frame_pacer.hpp"
#include "platform/app/game.hpp"
#include "platform/app/options.hpp"
#include "platform/app/script.hpp"
#include "platform/core/game_module.hpp"
#include "platform/physics/car_physics.hpp"
#include "platform/render/gl_window.hpp"
#include "platform/render/graphics_quality.hpp"
#include "platform/render/overlay_view.hpp"
#include "platform/render/renderer.hpp"
#include "platform/render/scene_view.hpp"
#include "platform/ui/widgets.hpp"

#include <SDL.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>

namespace tarmac {
namespace {

// The game's key names for the keys it reads.
const char* key_name(SDL_Keycode key) {
    // A key missing here yields null, and pump_events() then ignores it, so a new game key must be
    // added here first.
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

// A stick at rest rarely reads exactly zero; without this cut a car would drift sideways.
constexpr float stick_dead_zone = 0.15f;
constexpr SDL_TouchID scripted_touch_device = 77; // the touch screen that scripts play
constexpr float trigger_pressed = 0.3f;

// Maps a raw axis value to -1..1. A raw 4000 is about 0.12, inside the dead zone, and gives 0;
// 16384 gives about 0.5. The clamp is for -32768, which would come out just below -1.
float stick(Sint16 raw) {
    const float v = static_cast<float>(raw) / 32767.0f;
    return std::abs(v) < stick_dead_zone ? 0.0f : std::clamp(v, -1.0f, 1.0f);
}

} // namespace

// The game in a window: SDL events in, engine frames paced to the target frame rate, the
// scene drawn, the engine tone following the car.
class WindowApp {
  public:
    // With sound_after_gesture, the sound opens at the first touch, click or key.
    WindowApp(Game& game, GlWindow& window, Renderer& renderer, bool sound_after_gesture = false)
        : m_game(game), m_window(window), m_renderer(renderer), m_view(renderer),
          m_audio(!sound_after_gesture) {
        // Both hooks hold a bare pointer to this object, so it must not be moved, and the
        // destructor has to take them back.
        game.ui().set_click_hook([this] { m_audio.click(); });
        game.engine().set_render_hook([this] { draw(); });
    }
    // The game outlives this object, so its hooks are emptied before the members they use go away.
    // Controllers still open are closed here as well.
    ~WindowApp() {
        m_game.engine().set_render_hook({});
        m_game.ui().set_click_hook({});
        for (auto& [id, pad] : m_pads)
            SDL_GameControllerClose(pad);
    }

    // Plays until the game quits (or, with a screenshot asked for, until it is taken).
    int play(const Options& options) {
        Engine& engine = m_game.engine();
        const Uint64 start = SDL_GetTicks64();
        while (!engine.quit_requested()) {
            pump_events();
            // A quit may have come in with the events just pumped; no further frame runs after it.
            if (engine.quit_requested()) break;
            const double dt = m_pacer.wait_for_next_frame(engine.target_frame_rate());
            run_frame(dt);
            // Checked after the frame, so at least one has run before the picture is taken. The
            // delay is in seconds and the ticks in milliseconds: 2.5 waits for 2500 ticks.
            if (options.screenshot &&
                static_cast<double>(SDL_GetTicks64() - start) >= options.after * 1000.0) {
                if (!screenshot(*options.screenshot)) return 1;
                break;
            }
        }
        return 0;
    }

    // Runs an automation script in the window: frames of 1/60 s as fast as they draw.
    int run_script(std::istream& in, const std::string& name) {
        ScriptRunner runner(m_game, std::cout);
        runner.set_frame_function([this] {
            pump_events();
            run_frame(ScriptRunner::frame_time);
        });
        runner.set_touch([this](const std::string& kind, int finger, float x, float y) {
            // Through SDL's own queue, as a touch screen would deliver it.
            SDL_Event e{};
            // Any kind other than "down" or "up" counts as a move.
            e.type = kind == "down" ? SDL_FINGERDOWN : kind == "up" ? SDL_FINGERUP : SDL_FINGERMOTION;
            e.tfinger.touchId = scripted_touch_device;
            e.tfinger.fingerId = finger;
            const auto last = m_touch_positions.find(finger);
            // SDL's motion events carry the change since the last place, so it is worked out here:
            // a finger last at x 0.50 and now at 0.60 gets dx 0.10. A finger seen for the first
            // time gets 0.
            const glm::vec2 before = last == m_touch_positions.end() ? glm::vec2(x, y) : last->second;
            e.tfinger.x = x;
            e.tfinger.y = y;
            e.tfinger.dx = x - before.x;
            e.tfinger.dy = y - before.y;
            e.tfinger.pressure = 1.0f;
            m_touch_positions[finger] = {x, y};
            SDL_PushEvent(&e);
        });
        runner.set_focus_lost([this] {
            SDL_Event e{};
            e.type = SDL_WINDOWEVENT;
            e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
            e.window.windowID = m_window.id();
            SDL_PushEvent(&e);
        });
        runner.set_screenshot([this](const std::string& file) {
            // Turns the false result into the error that ends the script; screenshot() has already
            // printed the cause.
            if (!screenshot(file)) throw ScriptError("cannot write the screenshot " + file);
        });
        try {
            // One frame passes before the first line, so the script's first command meets a game
            // that has already run.
            runner.frame();
            runner.run(in, name);
        } catch (const ScriptError& e) {
            std::fprintf(stderr, "tarmac: %s\n", e.what());
            return 2;
        }
        return 0;
    }

    // One frame of a loop that someone else drives (the browser's animation frames).
    void frame(double dt) {
        pump_events();
        if (!m_game.engine().quit_requested()) run_frame(dt);
    }

    // The page went away (hidden, or a phone turned upright): a race pauses and the sound
    // stops until it is back.
    void set_away(bool away) {
        // Coming back restarts only the sound; nothing here resumes the paused race.
        if (away) lose_focus();
        m_audio.set_paused(away);
    }
    bool sound_opened() const { return m_audio.opened(); }

  private:
    void run_frame(double dt) {
        Engine& engine = m_game.engine();
        Input& input = m_game.input();
        // The pedals are updated before the engine runs, so this frame already sees them. Keys and
        // gamepad triggers are joined, and either one is enough.
        m_pedals.update(m_game.module(), engine, m_game.ui(),
                        PedalKeys::forward_keys(input) || m_trigger_forward,
                        PedalKeys::back_keys(input) || m_trigger_back);
        // Scenes are compared by address, to notice a change made while the engine ran.
        const Scene* before = &engine.scene();
        engine.run_frame(dt);
        if (&engine.scene() != before) m_pedals.reset(); // the old buttons went with their scene
        input.end_frame();
        update_sound();
        m_window.swap();
        // The time from one swap to the next goes to the graphics judge, whose verdict draw() asks
        // for on later frames. The first frame has nothing to measure from and is skipped.
        const Uint64 now = SDL_GetPerformanceCounter();
        if (m_last_frame_end)
            m_graphics.frame(double(now - m_last_frame_end) / double(SDL_GetPerformanceFrequency()),
                             !m_frame.cameras.empty(), m_renderer.shadow_quality());
        m_last_frame_end = now;
    }

    void update_sound() {
        Engine& engine = m_game.engine();
        m_audio.set_muted(m_game.module().sound_muted(engine));
        const GameObject* car = m_game.module().player_car(engine);
        const CarPhysics* physics = car ? car->get_component<CarPhysics>() : nullptr;
        // A scene may have no player car, or a car without physics; the engine tone is then
        // switched off. A time scale of 0 also passes false, so a stopped game has no running
        // engine.
        if (physics)
            m_audio.set_engine(engine.time_scale() > 0.0f, physics->current_speed_mph(),
                               physics->current_gear());
        else
            m_audio.set_engine(false, 0.0f, 0);
    }

    void draw() {
        const glm::ivec2 size = m_window.drawable_size();
        // The stored preference is looked up on each draw, so a changed setting applies from the
        // next one. It must be set before render() uses it.
        m_renderer.set_shadow_quality(m_graphics.quality(
            graphics_choice_named(m_game.prefs().get_string(graphics_quality_key))));
        // The scene and then the overlays are built into the same m_frame, with one size for both
        // and for the render.
        m_view.build(m_game.engine().scene(), size, m_frame);
        m_overlays.build(m_game.ui().overlays(), size, m_frame);
        m_renderer.render(m_frame, size);
    }

    bool screenshot(const std::string& file) {
        // Draws afresh because the back buffer's contents are undefined once the window has
        // swapped.
        draw();
        m_renderer.read_pixels(m_image, m_window.drawable_size());
        try {
            write_png(file, m_image);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "tarmac: %s\n", e.what());
            return false;
        }
        return true;
    }

    glm::vec2 screen() const { return glm::vec2(m_window.drawable_size()); }

    // Gives each touching finger a small number, since SDL's own ids can be any value. The lowest
    // free one is taken: with 0 and 1 down, lifting 0 lets the next finger be 0 while the other
    // stays 1. An unknown finger is added on lookup.
    int finger_id(SDL_TouchID touch, SDL_FingerID finger) {
        const auto key = std::make_pair(touch, finger);
        auto it = m_fingers.find(key);
        if (it != m_fingers.end()) return it->second;
        int id = 0;
        while (std::any_of(m_fingers.begin(), m_fingers.end(),
                           [&](const auto& f) { return f.second == id; }))
            ++id;
        m_fingers.emplace(key, id);
        return id;
    }

    void lose_focus() {
        m_game.module().pause(m_game.engine());
        // The matching releases may never arrive while the window is away, so whatever is held is
        // let go here; otherwise a pedal or key could stay down on return.
        m_game.ui().release_all();
        m_game.input().release_all();
        m_fingers.clear();
        m_pedals.reset();
        m_trigger_forward = m_trigger_back = false;
    }

    // In the background nothing runs and nothing is drawn until the game comes back.
    void sleep_in_background() {
        lose_focus();
        m_audio.set_paused(true);
        SDL_Event e;
        // Blocks without using the processor. Events that are neither a quit nor a sign of return
        // are taken off the queue and dropped.
        while (SDL_WaitEvent(&e)) {
            if (e.type == SDL_QUIT) {
                m_game.engine().quit();
                break;
            }
            if (e.type == SDL_APP_DIDENTERFOREGROUND) break;
            if (e.type == SDL_WINDOWEVENT && (e.window.event == SDL_WINDOWEVENT_RESTORED ||
                                              e.window.event == SDL_WINDOWEVENT_SHOWN ||
                                              e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED))
                break;
        }
        m_audio.set_paused(false);
        // Starts the pacing anew, so the time asleep is not taken for one long frame.
        m_pacer.reset();
    }

    void update_pads() {
        m_game.input().set_gamepad_connected(!m_pads.empty());
        // With the last pad gone no event will centre its stick or let go of its triggers, so that
        // is done by hand.
        if (m_pads.empty()) {
            m_game.input().set_axis("Horizontal", "gamepad", 0.0f);
            m_trigger_forward = m_trigger_back = false;
        }
    }

    void pump_events() {
        Engine& engine = m_game.engine();
        Input& input = m_game.input();
        UiSystem& ui = m_game.ui();
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            switch (e.type) {
            case SDL_QUIT:
                engine.quit();
                break;
            case SDL_FINGERDOWN: {
                m_audio.open(); // a gesture: a browser now lets the sound start
                const int finger = finger_id(e.tfinger.touchId, e.tfinger.fingerId);
                const glm::vec2 at = glm::vec2(e.tfinger.x, e.tfinger.y) * screen();
                // A service's overlay (an advert, the store's dialog) takes it first.
                if (!ui.overlay_pointer_down(finger, at, screen()))
                    if (GameObject* hit = ui.hit_test(at, screen())) ui.pointer_down(finger, *hit);
                if (finger == 0) input.set_pointer_held(true);
                break;
            }
            case SDL_FINGERUP: {
                const int finger = finger_id(e.tfinger.touchId, e.tfinger.fingerId);
                const glm::vec2 at = glm::vec2(e.tfinger.x, e.tfinger.y) * screen();
                // The hit test runs again at the lifting point, so the UI learns what is under the
                // finger now, which may differ from where it went down.
                if (!ui.overlay_pointer_up(finger, at, screen()))
                    ui.pointer_up(finger, ui.hit_test(at, screen()));
                if (finger == 0) input.set_pointer_held(false);
                // Comes last because it frees the number that the lines above still use.
                m_fingers.erase(std::make_pair(e.tfinger.touchId, e.tfinger.fingerId));
                break;
            }
            case SDL_FINGERMOTION:
                // Only finger 0 drags. SDL gives fractions of the window, turned into pixels and
                // then canvas units: dx 0.1 on a 1000 pixel width at scale 2 is 50 units.
                if (finger_id(e.tfinger.touchId, e.tfinger.fingerId) == 0)
                    input.add_pointer_delta(glm::vec2(e.tfinger.dx, e.tfinger.dy) * screen() /
                                            canvas_scale(screen()));
                break;
            case SDL_KEYDOWN:
                if (e.type == SDL_KEYDOWN) m_audio.open();
                [[fallthrough]];
            case SDL_KEYUP:
                if (const char* name = key_name(e.key.keysym.sym)) {
                    const bool down = e.type == SDL_KEYDOWN;
                    // A held key repeats, and only its first press may pause.
                    if (down && !e.key.repeat && e.key.keysym.sym == SDLK_ESCAPE)
                        m_game.module().pause(engine);
                    input.set_key(name, down);
                    // Worked out from the keys now held, not from this event alone: left and right
                    // together give 0, and letting go of left then gives 1.
                    const float right = input.key("right") || input.key("d") ? 1.0f : 0.0f;
                    const float left = input.key("left") || input.key("a") ? 1.0f : 0.0f;
                    input.set_axis("Horizontal", "keyboard", right - left);
                }
                break;
            case SDL_CONTROLLERDEVICEADDED:
                // For an added device "which" is a device index, but for a removed one it is an
                // instance id. The map is therefore keyed by instance id, so that removal finds
                // the right pad.
                if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which))
                    m_pads[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad))] = pad;
                update_pads();
                break;
            case SDL_CONTROLLERDEVICEREMOVED:
                if (auto it = m_pads.find(e.cdevice.which); it != m_pads.end()) {
                    SDL_GameControllerClose(it->second);
                    m_pads.erase(it);
                }
                update_pads();
                break;
            case SDL_CONTROLLERAXISMOTION:
                if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX)
                    input.set_axis("Horizontal", "gamepad", stick(e.caxis.value));
                // Triggers act as on/off pedals: a raw 9000 is about 0.27 and does not press,
                // 10000 is about 0.31 and does. The result is kept for run_frame() to read.
                if (e.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT)
                    m_trigger_forward = stick(e.caxis.value) > trigger_pressed;
                if (e.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT)
                    m_trigger_back = stick(e.caxis.value) > trigger_pressed;
                break;
            case SDL_CONTROLLERBUTTONDOWN:
                if (e.cbutton.button == SDL_CONTROLLER_BUTTON_START) m_game.module().pause(engine);
                if (e.cbutton.button == SDL_CONTROLLER_BUTTON_A) input.set_key("space", true);
                break;
            case SDL_CONTROLLERBUTTONUP:
                if (e.cbutton.button == SDL_CONTROLLER_BUTTON_A) input.set_key("space", false);
                break;
            case SDL_APP_WILLENTERBACKGROUND:
                sleep_in_background();
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) lose_focus();
                if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) sleep_in_background();
                break;
            default:
                break;
            }
        }
    }

    Game& m_game;
    GlWindow& m_window;
    Renderer& m_renderer;
    SceneView m_view;
    OverlayView m_overlays;
    Audio m_audio;
    FramePacer m_pacer;
    PedalKeys m_pedals;
    // Filled by draw(); run_frame() also reads its cameras afterwards.
    Frame m_frame;
    GraphicsJudge m_graphics;
    // Zero means that no frame has ended yet.
    Uint64 m_last_frame_end = 0;
    Picture m_image;
    // An entry lasts until its finger lifts or focus is lost.
    std::map<std::pair<SDL_TouchID, SDL_FingerID>, int> m_fingers;
    // Holds the opened controllers, each closed on removal or in the destructor.
    std::map<SDL_JoystickID, SDL_GameController*> m_pads;
    std::map<int, glm::vec2> m_touch_positions; // the scripted fingers' last places
    // SDL reports an axis only when it changes, so the trigger states are kept between frames.
    bool m_trigger_forward = false;
    bool m_trigger_back = false;
};

WindowFrames::WindowFrames(Game& game, GlWindow& window, Renderer& renderer)
    : m_app(std::make_unique<WindowApp>(game, window, renderer, true)) {}

// Defined here, where WindowApp is a complete type, as destroying m_app requires.
WindowFrames::~WindowFrames() = default;

void WindowFrames::frame(double dt) {
    m_app->frame(dt);
}

void WindowFrames::set_away(bool away) {
    m_app->set_away(away);
}

bool WindowFrames::sound_opened() const {
    return m_app->sound_opened();
}

// Returns 0 after a normal end, 1 when the window or the screenshot fails, and 2 when the script
// cannot be read or run.
int run_window(Game& game, const Options& options) {
    // One pointer path: the mouse is a finger, and touches are not also mouse clicks.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "1");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0) {
        std::fprintf(stderr, "tarmac: cannot open a window: %s\n", SDL_GetError());
        return 1;
    }
    int status = 0;
    try {
        WindowOptions w;
        w.size = {options.width, options.height};
        w.fullscreen = options.fullscreen;
        // The app refers to the window and the renderer, so they are made first and, in reverse
        // order, destroyed after it.
        GlWindow window(w);
        Renderer renderer(bundled_font_path());
        WindowApp app(game, window, renderer);
        if (options.script) {
            std::ifstream file(*options.script);
            if (!file) {
                std::fprintf(stderr, "tarmac: cannot read the script %s\n",
                             options.script->c_str());
                status = 2;
            } else {
                status = app.run_script(file, *options.script);
            }
        } else {
            status = app.play(options);
        }
    } catch (const std::runtime_error& e) {
        std::fprintf(stderr, "tarmac: cannot open a window: %s\n", e.what());
        status = 1;
    }
    // The try block has ended, so the app with its controllers, the renderer and the window are
    // gone before SDL shuts down.
    SDL_Quit();
    return status;
}

} // namespace tarmac

#pragma once

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace tarmac {

class ComponentRegistry;
class Engine;
class GameObject;
class UiSystem;

// The game's own data cannot be read at start-up (its scene catalogue, say): the game does not
// start, and the message says which file and why.
class GameDataError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The two on-screen pedals, which the keyboard and the gamepad press like fingers would.
enum class Pedal { forward, back };

// Everything the platform asks of the game, and the only way it asks: the app loop, the
// headless runner, the automation script and the sound know the game through this alone,
// never by a class, object or store key of its own. The game implements it once; the
// composition root (src/main.cpp) hands it to app_main.
class GameModule {
  public:
    virtual ~GameModule() = default;

    // Adds the game's component classes (the platform has registered its own before).
    virtual void register_components(ComponentRegistry& registry) const = 0;
    // The scene files by build index, relative to `data_dir`/scenes. Throws GameDataError.
    virtual std::vector<std::string> scene_files(const std::filesystem::path& data_dir) const = 0;
    // The build index opened at start-up.
    virtual int first_scene() const = 0;

    // Pauses the current scene as its own pause button would (the app does it when the game
    // loses focus, and for Escape and the gamepad's Start). False where there is nothing to
    // pause: outside a race.
    virtual bool pause(Engine& engine) const = 0;
    // The object of the player's car in the current scene, or nullptr (outside a race, or
    // once it is gone). Its speed and gear drive the engine tone and the script's read-outs.
    virtual GameObject* player_car(Engine& engine) const = 0;
    // The current scene's on-screen pedal button, or nullptr where there is none.
    virtual GameObject* pedal_button(Engine& engine, Pedal pedal) const = 0;
    // Whether the player turned the sound off.
    virtual bool sound_muted(Engine& engine) const = 0;
    // Hands the player's car to the current scene's autopilot at `pace` (0.1..1), which then
    // presses the pedal buttons through `ui`; with no pace, takes it back. False where there is
    // no autopilot: outside a race.
    virtual bool autopilot(Engine& engine, UiSystem& ui, std::optional<float> pace) const = 0;
};

} // namespace tarmac

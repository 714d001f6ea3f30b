/*
 * Answers the platform's questions by looking up components in the scene or reading the store at
 * the time of the call. pause, player_car and autopilot answer false or null when the scene lacks
 * the component they depend on.
 */
#include "game/tarmac_module.hpp"

#include "driving/pedal_buttons.hpp"
#include "flow/scene_catalogue.hpp"
#include "flow/sound_toggle.hpp"
#include "game/register_components.hpp"
#include "platform/core/engine.hpp"
#include "race/gamemanegar.hpp"
#include "race/pausemanu.hpp"
#include "tracks/autopilot.hpp"

namespace tarmac {
void TarmacModule::register_components(ComponentRegistry& registry) const {
    register_game_components(registry);
}

std::vector<std::string> TarmacModule::scene_files(const std::filesystem::path& data_dir) const {
    // Lets the GameDataError of an unusable catalogue pass through to the caller.
    return scenes::files(data_dir);
}

int TarmacModule::first_scene() const {
    return scenes::main_menu;
}

bool TarmacModule::pause(Engine& engine) const {
    // Only a level has a pause menu.
    Pausemanu* menu = engine.first_in_scene<Pausemanu>();
    if (!menu) return false;
    engine.dispatch(*menu, "Pause", [&] { menu->Pause(); });
    // True says that a pause menu was found and asked, not that the game is now paused.
    return true;
}

GameObject* TarmacModule::player_car(Engine& engine) const {
    const Gamemanegar* setup = engine.first_in_scene<Gamemanegar>();
    return setup ? setup->player_car() : nullptr;
}

GameObject* TarmacModule::pedal_button(Engine& engine, Pedal pedal) const {
    // The button classes own the object names, so a lookup stays right when a name changes there.
    // A pedal other than forward gets the back button.
    return engine.scene().find(pedal == Pedal::forward ? ForwardButton::object_name
                                                       : BackButton::object_name);
}

bool TarmacModule::sound_muted(Engine& engine) const {
    return SoundToggle::muted(engine.prefs());
}

bool TarmacModule::autopilot(Engine& engine, UiSystem& ui, std::optional<float> pace) const {
    Autopilot* pilot = engine.first_in_scene<Autopilot>();
    if (!pilot) return false;
    // Tests whether a pace was given, not its value: a pace of 0 still engages the autopilot, and
    // only an empty optional disengages it.
    if (pace)
        engine.dispatch(*pilot, "engage", [&] { pilot->engage(ui, *pace); });
    else
        engine.dispatch(*pilot, "disengage", [&] { pilot->disengage(); });
    return true;
}

} // namespace tarmac

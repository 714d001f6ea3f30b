#pragma once

#include "platform/core/game_module.hpp"

namespace tarmac {

// Tarmac Sprint as the platform sees it: the answers to the platform's few questions, each
// taken from the game component that knows (the race setup for the player's car, the level's
// pause menu, the sound button's store entry). It holds no state of its own.
class TarmacModule final : public GameModule {
  public:
    void register_components(ComponentRegistry& registry) const override;
    std::vector<std::string> scene_files(const std::filesystem::path& data_dir) const override;
    int first_scene() const override;

    bool pause(Engine& engine) const override;
    GameObject* player_car(Engine& engine) const override;
    GameObject* pedal_button(Engine& engine, Pedal pedal) const override;
    bool sound_muted(Engine& engine) const override;
    bool autopilot(Engine& engine, UiSystem& ui, std::optional<float> pace) const override;
};

} // namespace tarmac

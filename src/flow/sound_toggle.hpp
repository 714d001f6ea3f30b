#pragma once

#include "platform/core/schema.hpp"
#include "platform/ui/widgets.hpp"

namespace tarmac {

class Prefs;

// The progress store entry that remembers whether the player turned the sound off.
inline constexpr const char* sound_muted_key = "tarmac.sound.muted";

// The main menu's sound button: turns the game's sound off and on, remembered across runs.
class SoundToggle : public Component {
  public:
    static void describe(Schema<SoundToggle>& s);

    Ref<Label> label; // shows "Sound: on" or "Sound: off"

    void Toggle();
    void frame_tick() override;

    // Whether the player turned the sound off (the store says so).
    static bool muted(const Prefs& prefs);
};

} // namespace tarmac

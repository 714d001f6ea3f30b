/*
 * The stored preference is the only state: Toggle() flips it, and the frame tick reads it back
 * into the label.
 */
#include "flow/sound_toggle.hpp"

#include "platform/core/engine.hpp"
#include "platform/store/prefs.hpp"

namespace tarmac {

void SoundToggle::describe(Schema<SoundToggle>& s) {
    s.field("label", &SoundToggle::label).op("Toggle", &SoundToggle::Toggle);
}

void SoundToggle::Toggle() {
    Prefs& prefs = engine().prefs();
    // Only 1 counts as muted, so any other stored number becomes 1 on the first press.
    prefs.set_int(sound_muted_key, prefs.get_int(sound_muted_key) == 1 ? 0 : 1);
}

void SoundToggle::frame_tick() {
    const bool muted = engine().prefs().get_int(sound_muted_key) == 1;
    if (Label* l = label.try_get()) l->text = muted ? "Sound: off" : "Sound: on";
}

} // namespace tarmac

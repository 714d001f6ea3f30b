/*
 * Flips a stored mute flag and shows its state on a label. Toggle, the label and TarmacModule all
 * ask muted, so they agree on what a stored value means.
 */
#include "flow/sound_toggle.hpp"

#include "platform/core/engine.hpp"
#include "platform/store/prefs.hpp"

namespace tarmac {

void SoundToggle::describe(Schema<SoundToggle>& s) {
    s.field("label", &SoundToggle::label).op("Toggle", &SoundToggle::Toggle);
}

bool SoundToggle::muted(const Prefs& prefs) {
    // Exactly 1 means muted; with another number the sound is on, and the next Toggle writes 1.
    return prefs.get_int(sound_muted_key) == 1;
}

void SoundToggle::Toggle() {
    Prefs& prefs = engine().prefs();
    prefs.set_int(sound_muted_key, muted(prefs) ? 0 : 1);
}

void SoundToggle::frame_tick() {
    if (Label* l = label.try_get()) l->text = muted(engine().prefs()) ? "Sound: off" : "Sound: on";
}

} // namespace tarmac

/*
 * Drives the level select screen: each frame it checks five stored flags and swaps the lock for
 * the level object where the flag is 1. Choosing a level starts a routine that loads the scene
 * asynchronously and updates the progress bar and percentage once per frame until the load is
 * done.
 */
#include "progression/level_loder.hpp"

#include "platform/core/engine.hpp"
#include "platform/store/prefs.hpp"

#include <algorithm>

namespace tarmac {

void LevelLoder::describe(Schema<LevelLoder>& s) {
    s.field("lodingscreen", &LevelLoder::lodingscreen)
        .field("slider", &LevelLoder::slider)
        .field("progressText", &LevelLoder::progressText)
        .field("Lock2", &LevelLoder::Lock2)
        .field("level2", &LevelLoder::level2)
        .field("Lock3", &LevelLoder::Lock3)
        .field("level3", &LevelLoder::level3)
        .field("Lock4", &LevelLoder::Lock4)
        .field("level4", &LevelLoder::level4)
        .field("Lock5", &LevelLoder::Lock5)
        .field("level5", &LevelLoder::level5)
        .field("Lock6", &LevelLoder::Lock6)
        .field("level6", &LevelLoder::level6)
        .op("LoadLevel", &LevelLoder::LoadLevel)
        .op("Levelunlock", &LevelLoder::Levelunlock)
        .op("Levelunlock3", &LevelLoder::Levelunlock3)
        .op("Levelunlock4", &LevelLoder::Levelunlock4)
        .op("Levelunlock5", &LevelLoder::Levelunlock5)
        .op("Levelunlock6", &LevelLoder::Levelunlock6);
}

void LevelLoder::frame_tick() {
    // Checking every frame means a flag that changes while the screen is open takes effect on the
    // next tick.
    Levelunlock();
    Levelunlock3();
    Levelunlock4();
    Levelunlock5();
    Levelunlock6();
}

void LevelLoder::LoadLevel(int sceneIndex) {
    engine().start_routine(*this, LoasAsynchronously(sceneIndex));
}

Routine LevelLoder::LoasAsynchronously(int sceneIndex) {
    const auto operation = engine().load_scene_async(sceneIndex);
    lodingscreen->set_active(true);
    while (!operation->done()) {
        // The bar is full once progress reaches 0.9, and the clamp holds it there for higher
        // values. A progress of 0.45 gives 0.5, a half-filled bar.
        const float fraction = std::clamp(operation->progress() / 0.9f, 0.0f, 1.0f);
        slider->set_value(fraction);
        progressText->text = format_float(fraction * 100.0f) + "%";
        // Hands control back to the engine until the next frame; without it the loop would block
        // the frame it runs in.
        co_await next_frame();
    }
}

void LevelLoder::unlock_if(const char* flag, Ref<GameObject>& lock, Ref<GameObject>& level) {
    // An absent flag reads as 0, so the level stays as the scene set it up. Nothing here puts a
    // lock back once removed.
    if (engine().prefs().get_int(flag) != 1) return;
    lock->set_active(false);
    level->set_active(true);
}

void LevelLoder::Levelunlock() {
    // Flag names run one behind the level they open: "Level" opens level 2 and "Level2" opens
    // level 3.
    unlock_if("Level", Lock2, level2);
}
void LevelLoder::Levelunlock3() {
    unlock_if("Level2", Lock3, level3);
}
void LevelLoder::Levelunlock4() {
    unlock_if("Level3", Lock4, level4);
}
void LevelLoder::Levelunlock5() {
    unlock_if("Level4", Lock5, level5);
}
void LevelLoder::Levelunlock6() {
    unlock_if("Level5", Lock6, level6);
}

} // namespace tarmac

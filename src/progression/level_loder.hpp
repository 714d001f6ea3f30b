#pragma once

#include "platform/core/routine.hpp"
#include "platform/core/schema.hpp"
#include "platform/ui/widgets.hpp"

namespace tarmac {

// Level select: removes the lock of every level whose unlock flag is 1, on every frame, and
// loads the chosen level in the background behind a loading screen.
class LevelLoder : public Component {
  public:
    static void describe(Schema<LevelLoder>& s);

    Ref<GameObject> lodingscreen; // the loading screen panel
    Ref<Slider> slider;           // the progress bar
    Ref<Label> progressText;      // the percentage label
    Ref<GameObject> Lock2, level2;
    Ref<GameObject> Lock3, level3;
    Ref<GameObject> Lock4, level4;
    Ref<GameObject> Lock5, level5;
    Ref<GameObject> Lock6, level6;

    void frame_tick() override;

    void LoadLevel(int sceneIndex);
    Routine LoasAsynchronously(int sceneIndex);

    void Levelunlock();
    void Levelunlock3();
    void Levelunlock4();
    void Levelunlock5();
    void Levelunlock6();

  private:
    void unlock_if(const char* flag, Ref<GameObject>& lock, Ref<GameObject>& level);
};

} // namespace tarmac

#pragma once

#include "platform/core/schema.hpp"
#include "platform/ui/widgets.hpp"

namespace tarmac {

// The race clock of a level and the buttons of its lose panel.
class countdown : public Component {
  public:
    static void describe(Schema<countdown>& s);

    Ref<GameObject> LoseUI;                      // the lose panel
    std::int32_t countdowntimerstartvalue = 120; // seconds still to run
    Ref<Label> timerUI;                          // the clock read-out

    void back(); // to level select
    void RestartLevel1();
    void RestartLevel2();
    void RestartLevel3();
    void RestartLevel4();
    void RestartLevel5();
    void RestartLevel6();

  private:
    // Hides the lose panel, lets the world run and opens the scene.
    void leave_to(int build_index);
};

} // namespace tarmac

#pragma once

#include "platform/core/schema.hpp"
#include "platform/ui/widgets.hpp"

namespace tarmac {

// The clock read-out of s seconds: minutes, " : ", seconds, plain decimals ("1 : 5"), written
// into `out` (which keeps its storage, so a running clock allocates nothing).
void clock_text(std::int32_t seconds, std::string& out);

// The race clock of a level and the buttons of its lose panel. It counts whole seconds of
// world time down from `countdowntimerstartvalue`; while it runs, each tick also hides the lose
// panel and lets the world run. At 0 it reads "GameOver", shows the lose panel and freezes the
// world.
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

    void start() override;

  private:
    // One tick of the clock; it schedules the next one itself, by name, a second of world time
    // later. Only the clock calls it: no button reaches it.
    void countDownTimer();

    // Hides the lose panel, lets the world run and opens the scene.
    void leave_to(int build_index);
};

} // namespace tarmac

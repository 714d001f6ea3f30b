#pragma once

#include "platform/core/schema.hpp"
#include "platform/ui/widgets.hpp"

#include <string_view>

namespace tarmac {

// The win screen on a level's win panel. When the panel first shows it draws a prize of 100 to
// 199 coins and keeps it on its label; each of its buttons asks for the next scene, then pays
// the prize (the continue buttons also unlock the next level). Nothing records a payment, so a
// second press before the scene changes pays again. None of them touches the world clock: the
// scene they open runs frozen until a race clock starts.
class winmenuScript : public Component {
  public:
    static void describe(Schema<winmenuScript>& s);

    std::int32_t coinwin = 0; // the prize in coins, drawn in the start step
    Ref<Label> text;          // the prize read-out, "$ " and the prize

    void start() override;
    void frame_tick() override;

    void after1open2(); // level 1 won: unlocks level 2
    void after2open3();
    void after3open4();
    void after4open5();
    void after5open6();
    void Allopen(); // the last level: pays only
    void back();    // "Quit Game", to the main menu; pays only

  private:
    // To level select, writing the unlock flag (none when empty), then paying.
    void continue_unlocking(std::string_view flag);
};

} // namespace tarmac

#pragma once

#include "platform/core/schema.hpp"
#include "platform/ui/widgets.hpp"

namespace tarmac {

// The win panel of a level: its buttons leave the race for level select (continue) or the
// main menu (back).
class winmenuScript : public Component {
  public:
    static void describe(Schema<winmenuScript>& s);

    std::int32_t coinwin = 0; // the prize in coins
    Ref<Label> text;          // the prize read-out

    void after1open2();
    void after2open3();
    void after3open4();
    void after4open5();
    void after5open6();
    void Allopen();
    void back();
};

} // namespace tarmac

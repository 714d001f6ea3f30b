#pragma once

#include <array>
#include <string>
#include <vector>

namespace tarmac::scenes {

// The nine scenes by build index. Level 1 is 2; levels 2 to 6 are 4 to 8 (3 is the showroom).
inline constexpr int main_menu = 0;
inline constexpr int level_select = 1;
inline constexpr int showroom = 3;
inline constexpr std::array<int, 6> levels{2, 4, 5, 6, 7, 8};

// The scene files of data/scenes/, by build index.
inline std::vector<std::string> files() {
    return {"0_main_menu.json", "1_level_select.json", "2_level_1.json",
            "3_showroom.json",  "4_level_2.json",      "5_level_3.json",
            "6_level_4.json",   "7_level_5.json",      "8_level_6.json"};
}

} // namespace tarmac::scenes

#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tarmac::scenes {

// The nine scenes by build index. Level 1 is 2; levels 2 to 6 are 4 to 8 (3 is the showroom).
// data/scene_catalogue.json says the same, with each scene's file; a test holds the two together.
inline constexpr int main_menu = 0;
inline constexpr int level_select = 1;
inline constexpr int showroom = 3;
inline constexpr std::array<int, 6> levels{2, 4, 5, 6, 7, 8};
inline constexpr int count = 9;

// Beside scenes/ and templates/ in the data folder.
inline constexpr std::string_view catalogue_file = "scene_catalogue.json";

// One scene of the catalogue: its build index, the key the generators know it by
// ("level_3"), its file in data/scenes and its title.
struct Entry {
    int index = 0;
    std::string key;
    std::string file;
    std::string title;
};

// The catalogue, read strictly: a file name outside data/scenes or not ending in .json, a key
// or file listed twice, or an index out of order is refused with a GameDataError naming the
// file and the JSON path, as is a file that cannot be read.
std::vector<Entry> read_catalogue(const std::filesystem::path& file);

// The scene files by build index, from the data folder's catalogue (a GameDataError if it
// cannot be used, or does not list the nine scenes).
std::vector<std::string> files(const std::filesystem::path& data_dir);

} // namespace tarmac::scenes

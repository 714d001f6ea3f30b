/*
 * Checks the list of scenes that the game opens by build index. The shipped catalogue is compared
 * with the constants in the code and with the files on disk. Generated catalogues, each with a
 * fault, must then be refused with a GameDataError that gives the place and the reason. Last, the
 * real game binary is run in a folder of its own to show that the same refusal reaches the error
 * output and the exit code.
 */
#include "flow/scene_catalogue.hpp"

#include "platform/core/game_module.hpp"

#include <gmock/gmock.h>

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

using namespace tarmac;
using ::testing::HasSubstr;
namespace fs = std::filesystem;

namespace {

const fs::path shipped_data = fs::path(TARMAC_SOURCE_DIR) / "data";

// A folder of its own below the build folder (where the game binary can be linked in).
class Folder {
  public:
    Folder() {
        // The random number keeps test processes that run at the same time out of each other's
        // folders. Being below the build folder also matters for the hard link to the game, which
        // cannot cross file systems.
        path = fs::path(TARMAC_BINARY_DIR) /
               ("tarmac-catalogue-" + std::to_string(std::random_device{}()));
        fs::create_directories(path);
    }
    ~Folder() {
        // The error code overload does not throw on a failed removal; an exception leaving a
        // destructor would end the whole test program.
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    fs::path path;
};

TEST(SceneCatalogue, TheShippedCatalogueAgreesWithTheCode) {
    const std::vector<scenes::Entry> entries =
        scenes::read_catalogue(shipped_data / scenes::catalogue_file);
    // Fatal on a mismatch, since the lines below index the list with the constants from the code.
    ASSERT_EQ(entries.size(), static_cast<std::size_t>(scenes::count));
    EXPECT_EQ(entries[scenes::main_menu].key, "main_menu");
    EXPECT_EQ(entries[scenes::level_select].key, "level_select");
    EXPECT_EQ(entries[scenes::showroom].key, "showroom");
    // Levels are numbered from 1 in their keys, so levels[0] has to lead to "level_1".
    for (std::size_t n = 0; n < scenes::levels.size(); ++n)
        EXPECT_EQ(entries[static_cast<std::size_t>(scenes::levels[n])].key,
                  "level_" + std::to_string(n + 1));
    const std::vector<std::string> files = scenes::files(shipped_data);
    for (const scenes::Entry& e : entries) {
        SCOPED_TRACE(e.key);
        EXPECT_TRUE(fs::is_regular_file(shipped_data / "scenes" / e.file));
        // The list of files is ordered by build index, so an entry's own index must lead back to
        // its file name.
        EXPECT_EQ(files[static_cast<std::size_t>(e.index)], e.file);
    }
}

// The shipped catalogue with one scene's line replaced.
std::string catalogue_with(std::size_t index, const std::string& entry) {
    // The entries are generated: scene i has the key "s" plus i and the file i.json. An index of 9
    // matches none of the nine, so nothing is replaced and the result is valid.
    std::ostringstream out;
    out << R"({"scenes": [)";
    for (std::size_t i = 0; i < 9; ++i) {
        if (i) out << ",\n";
        out << (i == index
                    ? entry
                    : R"({"index": )" + std::to_string(i) + R"(, "key": "s)" + std::to_string(i) +
                          R"(", "file": ")" + std::to_string(i) + R"(.json", "title": "Scene"})");
    }
    out << "]}";
    return out.str();
}

TEST(SceneCatalogue, EveryBrokenCatalogueIsRefusedWithItsPath) {
    struct Case {
        const char* name;
        std::string json;
        std::string path;
        std::string reason;
    };
    // Key and file are pasted in as raw JSON text, so a backslash has to be escaped for JSON as
    // well as for C++: four in the source become two in the file and one in the name that is
    // checked.
    const auto at4 = [](const std::string& key, const std::string& file) {
        return catalogue_with(4, R"({"index": 4, "key": ")" + key + R"(", "file": ")" + file +
                                     R"(", "title": "Level 2"})");
    };
    // The path points to the offending value. For a duplicate that is the later entry, with the
    // earlier one named in the reason. The last case has a well-formed entry and fails on the
    // number of scenes alone.
    const std::vector<Case> cases = {
        {"not JSON", "{\"scenes\": [", "/", "not valid JSON"},
        {"not an object", "[]", "/", "an object with \"scenes\""},
        {"unknown top key", R"({"scenes": [], "extra": 1})", "/extra", "unknown key \"extra\""},
        {"no scenes", R"({"scenes": []})", "/scenes", "expected a list of scenes"},
        {"file outside the folder", at4("s4", "../progress.db.json"), "/scenes/4/file",
         "is not a file name in data/scenes"},
        {"file in another folder", at4("s4", "/etc/level.json"), "/scenes/4/file",
         "is not a file name in data/scenes"},
        {"file by a Windows path", at4("s4", "..\\\\level.json"), "/scenes/4/file",
         "is not a file name in data/scenes"},
        {"file not .json", at4("s4", "4_level_2.txt"), "/scenes/4/file", "is not a .json file"},
        {"file that is only the extension", at4("s4", "json"), "/scenes/4/file",
         "is not a .json file"},
        {"duplicate file", at4("s4", "2.json"), "/scenes/4/file",
         "file \"2.json\" is also at /scenes/2"},
        {"duplicate key", at4("s1", "4.json"), "/scenes/4/key", "key \"s1\" is also at /scenes/1"},
        {"key that is not a module name", at4("Level-2", "4.json"), "/scenes/4/key",
         "is not a key"},
        {"index out of order",
         catalogue_with(4, R"({"index": 5, "key": "s4", "file": "4.json", "title": "T"})"),
         "/scenes/4/index", "expected 4, not 5"},
        {"index missing", catalogue_with(4, R"({"key": "s4", "file": "4.json", "title": "T"})"),
         "/scenes/4/index", "expected the build index"},
        {"title missing", catalogue_with(4, R"({"index": 4, "key": "s4", "file": "4.json"})"),
         "/scenes/4/title", "a scene needs a \"title\""},
        {"empty key", at4("", "4.json"), "/scenes/4/key", "expected a text that is not empty"},
        {"unknown scene key",
         catalogue_with(4, R"({"index": 4, "key": "s4", "file": "4.json", "title": "T", "n": 1})"),
         "/scenes/4/n", "unknown key \"n\""},
        {"too few scenes for the game",
         R"({"scenes": [{"index": 0, "key": "main_menu", "file": "0.json", "title": "T"}]})",
         "/scenes", "the game has 9 scenes; this lists 1"},
    };
    Folder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // it is read, and opening it again replaces the previous case.
        std::ofstream(folder.path / scenes::catalogue_file) << c.json;
        try {
            scenes::files(folder.path);
            // Reached when nothing was thrown. It does not stop the test, so the remaining cases
            // still run.
            ADD_FAILURE() << "accepted";
        } catch (const GameDataError& e) {
            // The colon and space after the path make it match to its end: "/scenes" is not
            // satisfied by an error at "/scenes/4/file".
            EXPECT_THAT(e.what(), HasSubstr("scene_catalogue.json: " + c.path + ": ")) << e.what();
            EXPECT_THAT(e.what(), HasSubstr(c.reason));
        }
    }
    // The same nine scenes with nothing wrong: the table's base is a valid catalogue.
    std::ofstream(folder.path / scenes::catalogue_file) << catalogue_with(9, "");
    EXPECT_EQ(scenes::files(folder.path).at(4), "4.json");
}

// Without a usable catalogue the game cannot open a scene: it says why and stops with 1.
TEST(SceneCatalogue, TheGameRefusesToStartWithoutIt) {
    const fs::path game = fs::path(TARMAC_BINARY_DIR) / "tarmac";
    if (!fs::exists(game)) GTEST_SKIP() << "no game binary in this build";
    for (const bool missing : {true, false}) {
        SCOPED_TRACE(missing ? "missing" : "broken");
        // The game reads the data folder beside its binary when that holds scenes/.
        Folder folder;
        fs::create_directories(folder.path / "data/scenes");
        // Templates come from the shipped data, so that the catalogue is what stops the game and
        // not a missing template.
        fs::create_directory_symlink(shipped_data / "templates", folder.path / "data/templates");
        // Unlike a symbolic link, a hard link has no target to resolve to, so the binary's own
        // path lies in this folder and the data beside it is used.
        fs::create_hard_link(game, folder.path / "tarmac");
        if (!missing)
            std::ofstream(folder.path / "data" / scenes::catalogue_file)
                << R"({"scenes": [{"index": 0, "key": "main_menu", "file": "../0.json", "title": "T"}]})";
        const fs::path err = folder.path / "err.txt";
        const std::string command = "'" + (folder.path / "tarmac").string() +
                                    "' --headless --prefs '" + (folder.path / "p.db").string() +
                                    "' < /dev/null > /dev/null 2> '" + err.string() + "'";
        const int raw = std::system(command.c_str());
        // system() returns a wait status, not the exit code, and WEXITSTATUS has a meaning only
        // after a normal exit.
        ASSERT_TRUE(WIFEXITED(raw));
        EXPECT_EQ(WEXITSTATUS(raw), 1);
        std::ostringstream text;
        text << std::ifstream(err).rdbuf();
        EXPECT_THAT(text.str(),
                    HasSubstr(missing ? "data/scene_catalogue.json: /: cannot open the file"
                                      : "data/scene_catalogue.json: /scenes/0/file: \"../0.json\" "
                                        "is not a file name in data/scenes"));
        EXPECT_THAT(text.str(), HasSubstr("tarmac: /")); // the whole path of the file
    }
}

} // namespace

/*
 * Reads the scene catalogue from JSON and checks it before handing it on. read_catalogue parses
 * the file, walks the list once and throws through refuse at the first fault, so a list that is
 * returned is complete and in index order. files builds on it, keeps only the file names and adds
 * the check on the number of scenes.
 */
#include "flow/scene_catalogue.hpp"

#include "platform/core/game_module.hpp"
#include "platform/core/scene_loader.hpp"

#include <algorithm>
#include <cctype>
#include <map>

namespace tarmac::scenes {
namespace {

using nlohmann::json;

[[noreturn]] void refuse(const std::string& file, const std::string& path,
                         const std::string& reason) {
    throw GameDataError(file + ": " + path + ": " + reason);
}

// Returns a reference into the parsed document, valid only as long as that document;
// read_catalogue copies the text into its Entry.
const std::string& text_at(const json& entry, const char* key, const std::string& file,
                           const std::string& path) {
    const std::string at = path + "/" + key;
    // This test has to come first: operator[] on a const json object must not be given a key that
    // is missing.
    if (!entry.contains(key)) refuse(file, at, std::string("a scene needs a \"") + key + "\"");
    if (!entry[key].is_string() || entry[key].get_ref<const std::string&>().empty())
        refuse(file, at, "expected a text that is not empty");
    return entry[key].get_ref<const std::string&>();
}

// Generator module names: the key is a file stem and a Python identifier.
bool plain_key(const std::string& key) {
    // front() needs a key that is not empty, which text_at has ensured. The cast matters because
    // isdigit is undefined for a negative char.
    return !std::isdigit(static_cast<unsigned char>(key.front())) &&
           std::all_of(key.begin(), key.end(), [](char c) {
               // Explicit ranges keep the locale out of it: "level_3" passes, while "Level_3"
               // fails here and "3_level" on the digit test above.
               return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
           });
}

} // namespace

std::vector<Entry> read_catalogue(const std::filesystem::path& catalogue) {
    SceneDoc doc;
    try {
        doc = parse_scene_file(catalogue); // its errors read "file: /: reason" too
    } catch (const SceneLoadError& e) {
        // Rethrown as GameDataError, so a caller has one type to catch for unreadable and for
        // invalid catalogues.
        throw GameDataError(e.what());
    }
    const std::string& file = doc.file;
    const json& root = doc.json;
    if (!root.is_object()) refuse(file, "/", "a scene catalogue is an object with \"scenes\"");
    // An unknown key is an error, so a misspelt one is named instead of being silently ignored.
    for (const auto& [key, value] : root.items())
        if (key != "scenes") refuse(file, "/" + key, "unknown key \"" + key + "\"");
    if (!root.contains("scenes") || !root["scenes"].is_array() || root["scenes"].empty())
        refuse(file, "/scenes", "expected a list of scenes");

    std::vector<Entry> out;
    std::map<std::string, std::string> keys, files; // to the path that has it first
    const json& list = root["scenes"];
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string path = "/scenes/" + std::to_string(i);
        const json& entry = list[i];
        if (!entry.is_object()) refuse(file, path, "expected a scene {index, key, file, title}");
        for (const auto& [key, value] : entry.items())
            if (key != "index" && key != "key" && key != "file" && key != "title")
                refuse(file, path + "/" + key, "unknown key \"" + key + "\"");
        if (!entry.contains("index") || !entry["index"].is_number_integer())
            refuse(file, path + "/index", "expected the build index, a whole number");
        // The index must equal the position, which rules out gaps and repeats. Comparing in 64
        // bits matters: 4294967296 cut down to 32 bits would pass for 0.
        if (entry["index"].get<std::int64_t>() != static_cast<std::int64_t>(i))
            refuse(file, path + "/index",
                   "scenes are listed by build index: expected " + std::to_string(i) + ", not " +
                       entry["index"].dump());
        Entry e;
        e.index = static_cast<int>(i);
        e.key = text_at(entry, "key", file, path);
        e.file = text_at(entry, "file", file, path);
        e.title = text_at(entry, "title", file, path);
        if (!plain_key(e.key))
            refuse(file, path + "/key",
                   "\"" + e.key + "\" is not a key: lower-case letters, digits and _");
        // A scene file is a plain name in data/scenes: nothing may point outside the folder.
        if (e.file.find_first_of("/\\") != std::string::npos || e.file.front() == '.')
            refuse(file, path + "/file", "\"" + e.file + "\" is not a file name in data/scenes");
        if (e.file.size() <= 5 || !e.file.ends_with(".json"))
            refuse(file, path + "/file", "\"" + e.file + "\" is not a .json file");
        // emplace leaves the existing entry alone when the key is taken, so `it` still holds the
        // first path. The same key at entries 2 and 5 is refused at /scenes/5/key, naming
        // /scenes/2.
        if (auto [it, fresh] = keys.emplace(e.key, path); !fresh)
            refuse(file, path + "/key", "key \"" + e.key + "\" is also at " + it->second);
        if (auto [it, fresh] = files.emplace(e.file, path); !fresh)
            refuse(file, path + "/file", "file \"" + e.file + "\" is also at " + it->second);
        // The maps hold their own copies of the key and the file name, so moving the entry away
        // does not upset later duplicate checks.
        out.push_back(std::move(e));
    }
    return out;
}

std::vector<std::string> files(const std::filesystem::path& data_dir) {
    const std::filesystem::path path = data_dir / catalogue_file;
    std::vector<std::string> out;
    for (Entry& e : read_catalogue(path))
        out.push_back(std::move(e.file));
    // The code knows the scenes by these indices: a catalogue of another length cannot serve.
    if (out.size() != static_cast<std::size_t>(count))
        refuse(path.string(), "/scenes",
               "the game has " + std::to_string(count) + " scenes; this lists " +
                   std::to_string(out.size()));
    // A file's position here is its build index, because read_catalogue accepts entries only in
    // that order.
    return out;
}

} // namespace tarmac::scenes

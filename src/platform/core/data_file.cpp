/*
 * Loads a JSON text through the scene parser and hands out its values one by one, each checked for
 * presence, kind and range. Both constructors turn the parser's SceneLoadError into DataFileError,
 * so callers meet one error type. The accessors take the JSON path of the enclosing object and
 * append the key to it, and each refusal goes through fail(), which throws with the file and that
 * path.
 */
#include "platform/core/data_file.hpp"

#include "platform/core/scene_loader.hpp"

#include <algorithm>
#include <cctype>

namespace tarmac {

using nlohmann::json;

// The empty text is refused first, since all_of holds for an empty range. The cast keeps isalnum
// defined for bytes above 127.
bool is_word(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.';
    });
}

DataReader::DataReader(const std::filesystem::path& file) : m_file(file.string()) {
    // The scene parser already names the line of a syntax fault.
    try {
        m_root = parse_scene_file(file).json;
    } catch (const SceneLoadError& e) {
        throw DataFileError(e.what());
    }
}

DataReader::DataReader(const std::string& text, std::string file_name)
    : m_file(std::move(file_name)) {
    try {
        // m_file is passed because file_name has already been moved from.
        m_root = parse_scene_text(text, m_file).json;
    } catch (const SceneLoadError& e) {
        throw DataFileError(e.what());
    }
}

void DataReader::fail(const std::string& path, const std::string& what) const {
    throw DataFileError(m_file + ": " + (path.empty() ? "" : path + ": ") + what);
}

void DataReader::object(const json& j, const std::string& path,
                        std::initializer_list<std::string_view> keys) const {
    if (!j.is_object()) fail(path, "expected an object");
    // Stops at the first unknown key. Absent keys pass here; the accessors report those that are
    // required.
    for (const auto& [key, value] : j.items())
        if (std::find(keys.begin(), keys.end(), key) == keys.end())
            fail(path + "/" + key, "unknown key \"" + key + "\"");
}

const json& DataReader::list(const json& object, const char* key, const std::string& path) const {
    const std::string at = path + "/" + key;
    if (!object.contains(key)) fail(at, "missing");
    // Indexing a const json needs the key to exist, so the contains() test must come first.
    const json& j = object[key];
    if (!j.is_array()) fail(at, "expected a list");
    return j;
}

std::string DataReader::text(const json& object, const char* key, const std::string& path) const {
    const std::string at = path + "/" + key;
    if (!object.contains(key)) fail(at, "missing");
    const json& j = object[key];
    if (!j.is_string() || j.get_ref<const std::string&>().empty()) fail(at, "expected a text");
    return j.get<std::string>();
}

std::string DataReader::word(const json& object, const char* key, const std::string& path) const {
    std::string w = text(object, key, path);
    if (!is_word(w))
        fail(path + "/" + key, "\"" + w + "\" is not one word of letters, digits, '.' and '_'");
    return w;
}

std::optional<double> DataReader::seconds(const json& object, const char* key,
                                          const std::string& path, bool required) const {
    const std::string at = path + "/" + key;
    if (!object.contains(key)) {
        if (required) fail(at, "missing");
        return std::nullopt;
    }
    const json& j = object[key];
    if (!j.is_number()) fail(at, "expected seconds");
    const double s = j.get<double>();
    // Written as a negated range so that a NaN, which fails both comparisons, is refused too.
    if (!(s >= 0.0 && s <= max_seconds)) fail(at, "seconds must be from 0 to 3600");
    return s;
}

bool DataReader::flag(const json& object, const char* key, const std::string& path,
                      bool fallback) const {
    if (!object.contains(key)) return fallback;
    const json& j = object[key];
    if (!j.is_boolean()) fail(path + "/" + key, "expected true or false");
    return j.get<bool>();
}

} // namespace tarmac

/*
 * Turns an asset name into a file path under the data directory and hands out one shared,
 * read-only copy of what was loaded from it. The name is checked first, so a bad one throws before
 * a path is built. Models and textures then take the same route through one lookup; each kind has
 * its own map, but one lock guards both.
 */
#include "platform/render/assets.hpp"

#include <map>
#include <mutex>

#include "platform/core/errors.hpp"

namespace tarmac::assets {

namespace {

// Scenes load on a worker thread too; the caches are shared.
std::mutex cache_lock;

template <class T, class Load>
std::shared_ptr<const T> cached(std::map<std::filesystem::path, std::shared_ptr<const T>>& cache,
                                const std::filesystem::path& file, Load load) {
    {
        const std::lock_guard lock(cache_lock);
        if (const auto it = cache.find(file); it != cache.end()) return it->second;
    }
    // Loading runs without the lock, so a slow file does not hold up other lookups. A load that
    // throws leaves no entry behind.
    auto value = std::make_shared<const T>(load(file));
    const std::lock_guard lock(cache_lock);
    // Two threads may have loaded the same file; emplace keeps the entry already there, so the
    // later one drops its copy and returns the first.
    return cache.emplace(file, std::move(value)).first->second;
}

void check(std::string_view kind, const std::string& name) {
    if (!valid_name(name))
        throw ConfigError(std::string(kind) + " \"" + name +
                          "\": names are lower-case letters, digits and _");
}

} // namespace

bool valid_name(std::string_view name) {
    // An empty name would ask for a file called just ".glb" or ".png".
    if (name.empty() || name.size() > 64) return false;
    for (const char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
    return true;
}

std::shared_ptr<const ModelData> model(const std::filesystem::path& data_dir,
                                       const std::string& name) {
    check("model", name);
    static std::map<std::filesystem::path, std::shared_ptr<const ModelData>> cache;
    return cached(cache, data_dir / "models" / (name + ".glb"),
                  [](const std::filesystem::path& f) { return load_model(f); });
}

std::shared_ptr<const Picture> texture(const std::filesystem::path& data_dir,
                                       const std::string& name) {
    check("texture", name);
    static std::map<std::filesystem::path, std::shared_ptr<const Picture>> cache;
    return cached(cache, data_dir / "textures" / (name + ".png"),
                  [](const std::filesystem::path& f) { return load_picture(f); });
}

} // namespace tarmac::assets

// Scene files are the game's data; whatever they hold must end in a clean load error or a
// scene that runs. Each input is one scene file, built through a real engine with every
// component class of the game and a physics world, then run for a few frames so the awake,
// start and tick steps of whatever it made run too.
#include "game/register_components.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/core/scene_loader.hpp"
#include "platform/core/schema.hpp"
#include "platform/input/input.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/physics/register_components.hpp"
#include "platform/render/register_components.hpp"
#include "platform/store/memory_prefs.hpp"
#include "platform/ui/register_components.hpp"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace tarmac;

namespace {

constexpr int frames_per_input = 8;
constexpr double frame_time = 0.05; // two or three physics ticks a frame

const ComponentRegistry& registry() {
    static const ComponentRegistry r = [] {
        ComponentRegistry out;
        register_ui_components(out);
        register_game_components(out);
        register_render_components(out);
        register_physics_components(out);
        return out;
    }();
    return r;
}

// A data folder of our own: scenes/ for the input, templates/ with the game's real templates
// (the vehicle catalogue names all five cars, so they all come along).
struct DataDir {
    DataDir() {
        path = fs::temp_directory_path() / ("tarmac-scene-fuzz-" + std::to_string(getpid()));
        fs::create_directories(path / "scenes");
        fs::create_directories(path / "templates");
        for (const auto& entry : fs::directory_iterator(fs::path(TARMAC_DATA_DIR) / "templates"))
            if (entry.path().extension() == ".json")
                fs::copy_file(entry.path(), path / "templates" / entry.path().filename(),
                              fs::copy_options::overwrite_existing);
    }
    ~DataDir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    fs::path path;
};

const DataDir& data_dir() {
    static const DataDir dir;
    return dir;
}

using nlohmann::json;

void collect(json& node, std::vector<json*>& out) {
    out.push_back(&node);
    if (node.is_structured())
        for (json& child : node)
            collect(child, out);
}

// One change to one value of a scene that parses: byte flips alone mostly break the JSON,
// and a scene that never parses never reaches the components.
void mutate_value(json& doc, std::mt19937& rng) {
    static const json edge_values[] = {0,       -1,    1,     2147483647,    -2147483648LL, 1e38,
                                       -1e38,   1e-40, 1e300, -1e300,        0.5,           100000,
                                       nullptr, true,  "",    json::array(), json::object()};
    std::vector<json*> nodes;
    collect(doc, nodes);
    json& node = *nodes[rng() % nodes.size()];
    switch (rng() % 6) {
    case 0:
        node = edge_values[rng() % std::size(edge_values)];
        break;
    case 1: // a copy of another value of the file: objects, references, components elsewhere
        node = json(*nodes[rng() % nodes.size()]);
        break;
    case 2:
        if (node.is_array() && !node.empty())
            node.erase(rng() % node.size());
        else if (node.is_object() && !node.empty())
            node.erase(std::next(node.begin(), static_cast<long>(rng() % node.size())));
        break;
    case 3:
        if (node.is_array() && !node.empty()) node.push_back(json(node[rng() % node.size()]));
        break;
    case 4:
        if (node.is_number_integer())
            node = node.get<std::int64_t>() + (rng() % 2 ? 1 : -1);
        else if (node.is_number())
            node = -node.get<double>();
        break;
    default:
        if (node.is_number())
            node = node.get<double>() * std::ldexp(1.0, static_cast<int>(rng() % 64) - 32);
        break;
    }
}

} // namespace

extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t max_size);

extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size,
                                               std::size_t max_size, unsigned int seed) {
    std::mt19937 rng(seed);
    if (rng() % 3 == 0) return LLVMFuzzerMutate(data, size, max_size);
    json doc = json::parse(data, data + size, nullptr, false);
    if (doc.is_discarded()) return LLVMFuzzerMutate(data, size, max_size);
    const int changes = 1 + static_cast<int>(rng() % 3);
    for (int i = 0; i < changes; ++i)
        mutate_value(doc, rng);
    const std::string out = doc.dump(1);
    if (out.size() > max_size) return LLVMFuzzerMutate(data, size, max_size);
    std::copy(out.begin(), out.end(), data);
    return out.size();
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const fs::path& dir = data_dir().path;
    try {
        parse_scene_text(text, "fuzz.json");
    } catch (const SceneLoadError&) {
        return 0; // a clear refusal is the right outcome
    }
    // The engine opens scenes by build index from its data folder, as the game does.
    std::ofstream(dir / "scenes" / "fuzz.json", std::ios::binary) << text;

    Log log;
    log.set_sink([](Log::Level, std::string_view) {});
    MemoryPrefs prefs(&log);
    Input input;
    EngineConfig config;
    config.data_dir = dir;
    config.scene_files = {"fuzz.json"};
    config.prefs = &prefs;
    config.input = &input;
    config.wait_for_background_loads = true;
    Engine engine(registry(), log, config);
    engine.set_physics(std::make_unique<PhysicsWorld>());
    if (!engine.open_scene(0)) return 0;
    for (int i = 0; i < frames_per_input && !engine.quit_requested(); ++i) {
        engine.run_frame(frame_time);
        input.end_frame();
    }
    return 0;
}

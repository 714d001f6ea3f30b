// Every data file the game ships, spoilt every way a disk, a download or a hand edit can: cut
// short at every 64th byte, each reference pointed at an object that is not there, each
// template name at a template that is not there, and the file missing, empty or unreadable.
// A scene or template must then fail to load with one clear error naming the file, and the
// scene before it stays; a service's file or the scene catalogue is refused with an error
// naming it. Nothing may crash.
#include "flow/scene_catalogue.hpp"
#include "game/tarmac_module.hpp"
#include "platform/ads/local_ad_service.hpp"
#include "platform/core/data_file.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/game_module.hpp"
#include "platform/core/log.hpp"
#include "platform/core/schema.hpp"
#include "platform/input/input.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/physics/register_components.hpp"
#include "platform/purchasing/purchase_button.hpp"
#include "platform/purchasing/test_store.hpp"
#include "platform/render/register_components.hpp"
#include "platform/store/memory_prefs.hpp"
#include "platform/ui/register_components.hpp"

#include "support/file_bytes.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tarmac {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const fs::path shipped = fs::path(TARMAC_SOURCE_DIR) / "data";

using testing::read_file;
using testing::write_file;

// One way of spoiling a file: its name and the bytes to put in its place (nullopt: no file;
// "<dir>": a folder of that name, which no read can take for a file).
struct Spoilt {
    std::string name;
    std::optional<std::string> bytes;
};
const std::string as_folder = "<dir>";

void collect(json& node, std::vector<json*>& refs, std::vector<json*>& templates) {
    if (node.is_object()) {
        if (node.contains("ref") && node["ref"].is_number_integer()) refs.push_back(&node["ref"]);
        if (node.contains("template") && node["template"].is_string())
            templates.push_back(&node["template"]);
    }
    if (node.is_structured())
        for (json& child : node)
            collect(child, refs, templates);
}

// Every spoilt form of one file, each described.
std::vector<Spoilt> spoil(const std::string& text, bool json_references) {
    std::vector<Spoilt> out;
    // A cut that leaves the whole document (only trailing white space gone) spoils nothing.
    const std::size_t whole = text.find_last_not_of(" \t\r\n") + 1;
    for (std::size_t cut = 0; cut < whole; cut += 64)
        out.push_back({"cut at byte " + std::to_string(cut), text.substr(0, cut)});
    if (json_references) {
        json doc = json::parse(text);
        std::vector<json*> refs;
        std::vector<json*> templates;
        collect(doc, refs, templates);
        for (std::size_t i = 0; i < refs.size(); ++i) {
            const json kept = *refs[i];
            *refs[i] = 2147480000; // an id no file uses
            out.push_back(
                {"reference " + std::to_string(i) + " (id " + kept.dump() + ") to a missing id",
                 doc.dump(1)});
            *refs[i] = kept;
        }
        for (std::size_t i = 0; i < templates.size(); ++i) {
            const json kept = *templates[i];
            *templates[i] = kept.get<std::string>() + "_missing";
            out.push_back({"template " + kept.get<std::string>() + " missing", doc.dump(1)});
            *templates[i] = kept;
        }
    }
    out.push_back({"missing", std::nullopt});
    out.push_back({"empty", std::string()});
    out.push_back({"unreadable (a folder)", as_folder});
    return out;
}

void put(const fs::path& path, const Spoilt& spoilt) {
    std::error_code ec;
    fs::remove_all(path, ec);
    if (!spoilt.bytes) return;
    if (*spoilt.bytes == as_folder) {
        fs::create_directory(path);
        return;
    }
    write_file(path, *spoilt.bytes);
}

// A copy of the shipped data folder and, for each case, a fresh engine over it with every
// component class of the game, which has opened the main menu.
class DataWalk : public ::testing::TestWithParam<std::string> {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "tarmac-walk-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
        fs::copy(shipped, m_dir, fs::copy_options::recursive);
        register_ui_components(m_registry);
        register_purchasing_components(m_registry);
        register_render_components(m_registry);
        register_physics_components(m_registry);
        module.register_components(m_registry);
        m_files = module.scene_files(m_dir);
        m_log.set_sink([this](Log::Level level, std::string_view text) {
            if (level == Log::Level::error) m_errors.emplace_back(text);
        });
    }
    void TearDown() override {
        reset_engine();
        std::error_code ec;
        fs::remove_all(m_dir, ec);
    }

    const fs::path& dir() const { return m_dir; }
    // The scenes that copy the template, directly or through another template they copy.
    std::vector<int> users_of(const std::string& name) const {
        const auto copies = [](const std::string& text, const std::vector<std::string>& names) {
            return std::any_of(names.begin(), names.end(), [&](const std::string& n) {
                return text.find("\"template\": \"" + n + "\"") != std::string::npos;
            });
        };
        std::vector<std::string> wanted{name};
        for (bool grew = true; grew;) {
            grew = false;
            for (const auto& entry : fs::directory_iterator(shipped / "templates")) {
                const std::string stem = entry.path().stem().string();
                if (std::find(wanted.begin(), wanted.end(), stem) != wanted.end()) continue;
                if (copies(read_file(entry.path()), wanted)) {
                    wanted.push_back(stem);
                    grew = true;
                }
            }
        }
        std::vector<int> out;
        for (std::size_t i = 0; i < m_files.size(); ++i)
            if (copies(read_file(shipped / "scenes" / m_files[i]), wanted))
                out.push_back(static_cast<int>(i));
        return out;
    }
    int index_of(const std::string& file) const {
        for (std::size_t i = 0; i < m_files.size(); ++i)
            if (m_files[i] == file) return static_cast<int>(i);
        return -1;
    }

    // The scene open before each attempt: the main menu, or the level select when the main
    // menu itself is the one spoilt.
    // In the game's order: the services go before the engine whose queue they use.
    void reset_engine() {
        m_store.reset();
        m_ads.reset();
        m_engine.reset();
    }

    Engine& fresh_engine(int before) {
        reset_engine();
        m_errors.clear();
        EngineConfig config;
        config.data_dir = m_dir;
        config.scene_files = m_files;
        config.prefs = &m_prefs;
        config.input = &m_input;
        config.seed = 1;
        config.wait_for_background_loads = true;
        m_engine = std::make_unique<Engine>(m_registry, m_log, config);
        m_engine->set_physics(std::make_unique<PhysicsWorld>());
        // The services as the game starts them, from the shipped files.
        m_ads = std::make_unique<LocalAdService>(
            read_test_ad_config(DataReader(shipped / "ads_test_mode.json")),
            std::string(configured_game_id()), m_log, m_engine->services());
        m_store = std::make_unique<TestStore>(
            read_test_catalogue(DataReader(shipped / "store_test_catalogue.json")),
            m_engine->services());
        m_engine->set_ad_service(m_ads.get());
        m_engine->set_purchase_service(m_store.get());
        EXPECT_TRUE(m_engine->open_scene(before));
        m_engine->run_frame(1.0 / 60.0);
        EXPECT_TRUE(m_errors.empty()) << m_errors.front();
        return *m_engine;
    }

    // Opening scene `index` fails with one error that names `file`, and the scene before stays.
    // A spoilt template needs a fresh engine (its templates are read once per engine); a spoilt
    // scene file is read anew at every load, so one engine serves a whole walk.
    void expect_refused(int index, const fs::path& file, const std::string& what,
                        bool fresh = true) {
        SCOPED_TRACE(what);
        const int before = index == scenes::main_menu ? scenes::level_select : scenes::main_menu;
        if (fresh || !m_engine || m_engine->scene().build_index() != before) fresh_engine(before);
        Engine& engine = *m_engine;
        m_errors.clear();
        const bool opened = engine.open_scene(index);
        EXPECT_FALSE(opened) << "the spoilt file loaded";
        if (opened) {
            engine.run_frame(1.0 / 60.0); // and what it does next must not crash either
            return;
        }
        ASSERT_EQ(m_errors.size(), 1u) << ::testing::PrintToString(m_errors);
        EXPECT_NE(m_errors[0].find(file.string()), std::string::npos) << m_errors[0];
        if (what.starts_with("unreadable")) {
            EXPECT_NE(m_errors[0].find(": cannot read the file"), std::string::npos) << m_errors[0];
        }
        EXPECT_EQ(engine.scene().build_index(), before);
        engine.run_frame(1.0 / 60.0); // and goes on
        EXPECT_EQ(engine.scene().build_index(), before);
    }

    const TarmacModule module;

  private:
    fs::path m_dir;
    ComponentRegistry m_registry;
    Log m_log;
    MemoryPrefs m_prefs;
    Input m_input;
    std::vector<std::string> m_files;
    std::vector<std::string> m_errors;
    std::unique_ptr<Engine> m_engine;
    std::unique_ptr<LocalAdService> m_ads;
    std::unique_ptr<TestStore> m_store;
};

class SceneWalk : public DataWalk {};
class TemplateWalk : public DataWalk {};

TEST_P(SceneWalk, EverySpoiltFormIsRefusedAndTheSceneBeforeStays) {
    const std::string file = GetParam();
    const int index = index_of(file);
    ASSERT_GE(index, 0);
    const fs::path path = dir() / "scenes" / file;
    const std::string text = read_file(path);
    int cases = 0;
    for (const Spoilt& s : spoil(text, true)) {
        put(path, s);
        expect_refused(index, path, s.name, false);
        ++cases;
    }
    write_file(path, text);
    RecordProperty("cases", cases);
}

// A template is spoilt, and each scene that uses it is opened.
TEST_P(TemplateWalk, EverySpoiltFormIsRefusedInEachSceneThatUsesIt) {
    const std::string name = GetParam();
    const fs::path path = dir() / "templates" / (name + ".json");
    const std::string text = read_file(path);
    // Level 1 and the showroom, of the scenes that use it; or the first that does (an opponent
    // template that level 1 has no use for).
    const std::vector<int> all = users_of(name);
    std::vector<int> users;
    for (const std::string& scene : {std::string("2_level_1.json"), std::string("3_showroom.json")})
        if (std::find(all.begin(), all.end(), index_of(scene)) != all.end())
            users.push_back(index_of(scene));
    if (users.empty() && !all.empty()) users.push_back(all.front());
    ASSERT_FALSE(users.empty()) << "no scene uses " << name;
    int cases = 0;
    for (const Spoilt& s : spoil(text, true)) {
        put(path, s);
        for (int index : users) {
            // The showroom holds the cars and their catalogue, not the level's HUD.
            if (name == "level_hud" && index == index_of("3_showroom.json")) continue;
            expect_refused(index, path, s.name + " in scene " + std::to_string(index));
            ++cases;
        }
    }
    write_file(path, text);
    RecordProperty("cases", cases);
}

std::vector<std::string> shipped_files(const char* folder, bool stems) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(shipped / folder))
        if (entry.path().extension() == ".json")
            names.push_back(stems ? entry.path().stem().string()
                                  : entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string test_name(const ::testing::TestParamInfo<std::string>& info) {
    std::string name;
    for (char c : info.param)
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Shipped, SceneWalk, ::testing::ValuesIn(shipped_files("scenes", false)),
                         test_name);
INSTANTIATE_TEST_SUITE_P(Shipped, TemplateWalk,
                         ::testing::ValuesIn(shipped_files("templates", true)), test_name);

// The services' files and the scene catalogue: refused with an error naming the file.
TEST_F(DataWalk, SpoiltServiceFilesAndCatalogueAreRefusedNamingTheFile) {
    struct Reader {
        const char* file;
        std::function<void(const fs::path&)> read;
    };
    const std::vector<Reader> readers = {
        {"ads_test_mode.json", [](const fs::path& p) { read_test_ad_config(DataReader(p)); }},
        {"store_test_catalogue.json",
         [](const fs::path& p) { read_test_catalogue(DataReader(p)); }},
        {"scene_catalogue.json",
         [this](const fs::path& p) { module.scene_files(p.parent_path()); }},
    };
    for (const Reader& reader : readers) {
        const fs::path path = dir() / reader.file;
        const std::string text = read_file(path);
        ASSERT_NO_THROW(reader.read(path)) << "the shipped file is refused";
        for (const Spoilt& s : spoil(text, false)) {
            SCOPED_TRACE(std::string(reader.file) + ": " + s.name);
            put(path, s);
            try {
                reader.read(path);
                ADD_FAILURE() << "accepted";
            } catch (const DataFileError& e) {
                EXPECT_NE(std::string(e.what()).find(path.string()), std::string::npos) << e.what();
            } catch (const GameDataError& e) {
                EXPECT_NE(std::string(e.what()).find(path.string()), std::string::npos) << e.what();
            }
        }
        write_file(path, text);
    }
}

} // namespace
} // namespace tarmac

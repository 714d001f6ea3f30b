#include "platform/app/game.hpp"

#include "platform/ads/local_ad_service.hpp"
#include "platform/app/options.hpp"
#include "platform/core/game_module.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/physics/register_components.hpp"
#include "platform/purchasing/purchase_button.hpp"
#include "platform/purchasing/test_store.hpp"
#include "platform/render/register_components.hpp"
#include "platform/store/sqlite_prefs.hpp"
#include "platform/ui/register_components.hpp"

#ifdef __EMSCRIPTEN__
#include "platform/store/browser_storage.hpp"
#endif

#include <SDL.h>

#include <optional>

namespace tarmac {

std::filesystem::path Game::data_dir() {
    if (char* base = SDL_GetBasePath()) {
        const std::filesystem::path beside = std::filesystem::path(base) / "data";
        SDL_free(base);
        // The folder counts only if it holds scenes/; otherwise the path compiled into the program
        // is used.
        if (std::filesystem::is_directory(beside / "scenes")) return beside;
    }
    return TARMAC_SOURCE_DATA_DIR;
}

std::filesystem::path Game::default_prefs_file() {
    char* dir = SDL_GetPrefPath("TarmacSprint", "TarmacSprint");
    if (!dir) throw StoreError(std::string("no per-user data folder: ") + SDL_GetError());
    const std::filesystem::path file = std::filesystem::path(dir) / std::string(progress_file_name);
    SDL_free(dir);
    return file;
}

Game::Game(const GameModule& module, const Options& options) : m_module(module) {
    register_ui_components(m_registry);
    register_purchasing_components(m_registry);
    register_render_components(m_registry);
    register_physics_components(m_registry);
    module.register_components(m_registry);
    EngineConfig config;
    config.data_dir = data_dir();
    // Before the store: a game that cannot read its scenes leaves no store file behind.
    config.scene_files = module.scene_files(config.data_dir);
#ifdef __EMSCRIPTEN__
    // In the browser: the page's localStorage, and no threads, so loads parse in steps.
    m_prefs = std::make_unique<LocalStoragePrefs>(std::make_unique<BrowserStorage>(), m_log);
    config.parse_in_steps = true;
#else
    m_prefs = SqlitePrefs::open(
        options.prefs ? std::filesystem::path(*options.prefs) : default_prefs_file(), m_log);
#endif
    config.prefs = m_prefs.get();
    config.input = &m_input;
    if (options.seed) config.seed = *options.seed;
    config.wait_for_background_loads = options.headless;
    m_engine = std::make_unique<Engine>(m_registry, m_log, std::move(config));
    m_engine->set_physics(std::make_unique<PhysicsWorld>());
    m_ui = std::make_unique<UiSystem>(*m_engine);
    start_services();
}

namespace {

// A service whose file cannot be read stays off, with one error line; the game goes on.
template <class Config, class Read>
std::optional<Config> read_service_file(const std::filesystem::path& file, Log& log, Read read) {
    try {
        return read(DataReader(file));
    } catch (const DataFileError& e) {
        log.error(e.what());
        return std::nullopt;
    }
}

} // namespace

void Game::start_services() {
    const std::filesystem::path dir = data_dir();
    m_ads = std::make_unique<LocalAdService>(
        read_service_file<TestAdConfig>(dir / "ads_test_mode.json", m_log, read_test_ad_config),
        std::string(configured_game_id()), m_log, m_engine->services());
    m_store = std::make_unique<TestStore>(
        read_service_file<std::vector<Product>>(dir / "store_test_catalogue.json", m_log,
                                                read_test_catalogue),
        m_engine->services());
    m_engine->set_ad_service(m_ads.get());
    m_engine->set_purchase_service(m_store.get());
    // Drawn in this order: the store's dialog, when up, stands above an advert and the banner.
    m_ui->add_overlay(*m_ads);
    m_ui->add_overlay(*m_store);
}

Game::~Game() {
    // The scene's components may press or release the UI on their way out.
    m_engine->close_scene();
    m_ui->remove_overlay(*m_store);
    m_ui->remove_overlay(*m_ads);
    m_engine->set_ad_service(nullptr);
    m_engine->set_purchase_service(nullptr);
}

AdService& Game::ads() {
    return *m_ads;
}

PurchaseService& Game::purchasing() {
    return *m_store;
}

} // namespace tarmac

#include "platform/app/game.hpp"

#include "platform/app/options.hpp"
#include "platform/core/game_module.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/physics/register_components.hpp"
#include "platform/render/register_components.hpp"
#include "platform/store/sqlite_prefs.hpp"
#include "platform/ui/register_components.hpp"

#ifdef __EMSCRIPTEN__
#include "platform/store/browser_storage.hpp"
#endif

#include <SDL.h>

namespace tarmac {

std::filesystem::path Game::data_dir() {
    if (char* base = SDL_GetBasePath()) {
        const std::filesystem::path beside = std::filesystem::path(base) / "data";
        SDL_free(base);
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
}

Game::~Game() = default;

} // namespace tarmac

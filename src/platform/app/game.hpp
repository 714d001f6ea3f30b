#pragma once

#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/core/schema.hpp"
#include "platform/input/input.hpp"
#include "platform/store/prefs.hpp"
#include "platform/ui/ui_system.hpp"

#include <filesystem>
#include <memory>

namespace tarmac {

class LocalAdService;
class TestStore;
class AdService;
class PurchaseService;
class GameModule;
struct Options;

// Everything one run of the game is made of, wired together: the game module, the component
// registry, the console log, the progress store, input, the engine and the UI pointer events.
// The headless runner and the window app both drive one of these.
class Game {
  public:
    // Registers the platform's components and the module's, and opens the progress store;
    // the first scene is the caller's to open. Throws StoreLockedError when another game holds
    // the store, StoreError when it cannot be opened at all, GameDataError when the module
    // cannot read its data.
    Game(const GameModule& module, const Options& options);
    ~Game();

    const GameModule& module() const { return m_module; }
    Engine& engine() { return *m_engine; }
    Input& input() { return m_input; }
    UiSystem& ui() { return *m_ui; }
    Prefs& prefs() { return *m_prefs; }
    Log& log() { return m_log; }
    const ComponentRegistry& registry() const { return m_registry; }
    AdService& ads();
    PurchaseService& purchasing();

    // The folder of scenes/ and templates/: beside the binary, else the source tree's.
    static std::filesystem::path data_dir();
    // The store file: the per-user data path of the platform.
    static std::filesystem::path default_prefs_file();

  private:
    void start_services();

    const GameModule& m_module;
    ComponentRegistry m_registry;
    Log m_log;
    std::unique_ptr<Prefs> m_prefs;
    Input m_input;
    std::unique_ptr<Engine> m_engine;
    std::unique_ptr<UiSystem> m_ui;
    // The local test-mode services; a real network's and store's clients would go here.
    // Declared after the engine: they go first, taking their clock and overlays with them.
    std::unique_ptr<LocalAdService> m_ads;
    std::unique_ptr<TestStore> m_store;
};

} // namespace tarmac

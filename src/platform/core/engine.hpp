#pragma once

#include "platform/core/errors.hpp"
#include "platform/core/log.hpp"
#include "platform/core/physics_system.hpp"
#include "platform/core/ref.hpp"
#include "platform/core/routine.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/scene_loader.hpp"
#include "platform/core/service_queue.hpp"
#include "platform/core/stepped_scene_parse.hpp"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace tarmac {

class AdService;
class ComponentRegistry;
class Input;
class Prefs;
class PurchaseService;

// Progress of an asynchronous scene load: the file is parsed on a worker thread, or in steps
// at the ends of frames where there are no threads (progress rises to 0.9), then the main
// thread builds the scene at the end of a frame (done).
class AsyncLoad {
  public:
    float progress() const { return m_progress.load(); }
    bool done() const { return m_done.load(); }

  private:
    friend class Engine;
    std::atomic<float> m_progress{0.0f};
    std::atomic<bool> m_done{false};
};

struct EngineConfig {
    std::filesystem::path data_dir;       // holds scenes/ and templates/
    std::vector<std::string> scene_files; // by build index, relative to data_dir/scenes
    Prefs* prefs = nullptr;               // the progress store
    Input* input = nullptr;               // keys, axes and pointer
    std::uint32_t seed = 5489;            // the random integer source
    // A background load that is not ready at the end of a frame is waited for, so that a
    // script sees the same frames on every run (the headless runner sets it).
    bool wait_for_background_loads = false;
    // Background loads parse on the main thread in steps, one at the end of each frame, for
    // a build without threads (the browser's).
    bool parse_in_steps = false;
};

// The engine of the game: the current scene, the world clock, delayed calls and routines,
// scene loading and the error dispatcher. One per process; everything runs on the main thread.
class Engine {
  public:
    static constexpr double max_frame_time = 0.25; // longer frames are cut to this
    static constexpr int max_steps_per_frame = 5;  // physics ticks beyond this are dropped
    // The main thread's share of a frame for a stepped background parse.
    static constexpr std::chrono::microseconds load_step_budget{4000};

    Engine(const ComponentRegistry& registry, Log& log, EngineConfig config);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    Log& log() { return m_log; }
    const ComponentRegistry& registry() const { return m_registry; }
    TemplateLibrary& templates() { return m_templates; }
    // Where scenes, templates, models and textures are read from.
    const std::filesystem::path& data_dir() const { return m_config.data_dir; }
    // The progress store; a configuration error when the runner gave none.
    Prefs& prefs() const;
    Input& input() const;

    // --- services -----------------------------------------------------------------------
    // Where the ad and purchase services leave their callbacks; delivered in each frame's
    // first step.
    ServiceQueue& services() { return m_services; }
    // The ad and purchase services the runner picked; a configuration error when it gave none.
    AdService& ads() const;
    PurchaseService& purchasing() const;
    void set_ad_service(AdService* ads) { m_ads = ads; }
    void set_purchase_service(PurchaseService* purchasing) { m_purchasing = purchasing; }

    // --- scenes -------------------------------------------------------------------------
    Scene& scene() { return *m_scene; }
    // The first component of class T in the current scene, on an active object or not; nullptr
    // when there is none or T is not a registered component.
    template <class T> T* first_in_scene() {
        return static_cast<T*>(first_in_scene(typeid(T)));
    }
    Component* first_in_scene(std::type_index type);
    int scene_count() const { return static_cast<int>(m_config.scene_files.size()); }
    // Opens a scene at once (the first scene at start-up). Returns false, after logging the
    // error, when the scene file cannot be built; the current scene then stays.
    bool open_scene(int build_index);
    // Replaces the scene with the one of that build index after the current frame.
    void load_scene(int build_index);
    // Loads the scene in the background; it replaces the current one at the end of the frame
    // in which it is ready. Several requests: the newest wins.
    std::shared_ptr<const AsyncLoad> load_scene_async(int build_index);
    bool load_requested() const { return m_requested_scene >= 0 || m_async.state != nullptr; }
    // Shuts the current scene down and leaves an empty one in its place: at the end of a run,
    // while everything its components may reach on the way out (the UI, the services) is there.
    void close_scene();

    // A copy of a template at a world pose, as a root object; woken at once.
    GameObject& instantiate(const TemplateRef& t, glm::vec3 position, glm::quat rotation);
    void destroy(GameObject& object) { m_scene->destroy(object); }
    // The template as built from its file, outside every scene and never woken: for reading
    // what it is set up with (a car's name and price) without a copy that runs. Built once.
    const GameObject& template_prototype(const TemplateRef& t);

    // --- time ---------------------------------------------------------------------------
    float time_scale() const { return m_time_scale; }
    void set_time_scale(float scale);
    // The frame's time times the world clock scale; the step length inside a physics tick.
    float delta_time() const { return m_in_physics ? physics_step : m_delta; }
    float unscaled_delta_time() const { return m_unscaled_delta; }
    // Seconds of world time since start-up (frozen while the scale is 0).
    double world_time() const { return m_world_time; }
    std::int64_t frame_count() const { return m_frame; }

    // Runs the named operation of `component` once, `delay` seconds of world time from now.
    void invoke(Component& component, std::string_view operation, float delay);
    // Runs the routine's first step now; later steps once per frame until it ends or its
    // owner is destroyed. What the first step throws reaches the caller.
    void start_routine(Component& owner, Routine routine);

    // --- settings -----------------------------------------------------------------------
    int target_frame_rate() const { return m_target_frame_rate; }
    void set_target_frame_rate(int fps) { m_target_frame_rate = fps; }
    void quit() { m_quit = true; }
    bool quit_requested() const { return m_quit; }
    // A random integer in [min, max); min when the range is empty.
    int random_range(int min, int max);

    // --- the frame ----------------------------------------------------------------------
    // One frame of `unscaled_dt` seconds; the order is written out in engine.cpp.
    void run_frame(double unscaled_dt);
    // Called first in each frame (deliver input and UI events) and after the late ticks.
    void set_input_hook(std::function<void()> hook) { m_input_hook = std::move(hook); }
    void set_render_hook(std::function<void()> hook) { m_render_hook = std::move(hook); }
    void set_physics(std::unique_ptr<PhysicsSystem> physics);
    // A component was enabled: a start step may be due (game objects tell, so that a frame with
    // nothing new to start does not look through every component for one).
    void start_pending() { m_starts_pending = true; }
    PhysicsSystem* physics() const { return m_physics.get(); }
    // A contact for one component in the next physics tick, from a collider with `tag`.
    void inject_contact(Component& target, ContactEvent::Kind kind, std::string tag);

    // --- errors -------------------------------------------------------------------------
    // Runs one callback step of `component`; a configuration or store error is reported as
    // one error line naming the class, the step and the object, and the step stops there.
    template <class F> bool dispatch(Component& component, std::string_view step, F&& f) {
        try {
            f();
            return true;
        } catch (const ConfigError& e) {
            report(component, step, e.what());
        } catch (const StoreError& e) {
            report(component, step, e.what());
        }
        return false;
    }
    void report(const Component& component, std::string_view step, std::string_view what);
    // A button binding, through the dispatcher (an event operation gets an empty event).
    void call(Component& target, const struct OpInfo& op, int arg);
    // A service event for the operation bound to it, through the dispatcher.
    void raise(Component& target, const struct OpInfo& op, const struct ServiceEvent& event);

  private:
    struct Delayed {
        Ref<Component> target;
        const OpInfo* op;
        double due;
        std::uint64_t order;
    };
    struct Running {
        Ref<Component> owner;
        Routine routine;
        std::int64_t resumed_frame;
        double due;
    };
    struct Injected {
        Ref<Component> target;
        ContactEvent::Kind kind;
        std::string tag;
    };
    struct PendingAsync {
        int index = -1;
        std::shared_ptr<AsyncLoad> state;
        std::future<SceneDoc> doc;
        std::unique_ptr<SteppedSceneParse> steps; // instead of doc, with parse_in_steps
    };

    std::filesystem::path scene_path(int build_index) const;
    void check_index(int build_index) const;
    std::unique_ptr<Scene> build_scene(int build_index, const SceneDoc& doc);
    void replace_scene(std::unique_ptr<Scene> next);
    void apply_scene_load();
    void run_starts();
    void physics_tick();
    void deliver(const ContactEvent& e);
    void run_delayed_calls();
    void run_routines();
    bool routine_step(Running& r);
    template <class F> void for_each_started(F&& f);

    const ComponentRegistry& m_registry;
    Log& m_log;
    EngineConfig m_config;
    TemplateLibrary m_templates;
    SceneBuilder m_builder;
    std::unique_ptr<Scene> m_scene;
    std::unique_ptr<Scene> m_prototypes; // never live: nothing in it wakes
    std::unordered_map<const Template*, const GameObject*> m_prototype_roots;
    std::unique_ptr<PhysicsSystem> m_physics;
    ServiceQueue m_services;
    AdService* m_ads = nullptr;
    PurchaseService* m_purchasing = nullptr;

    float m_time_scale = 1.0f;
    float m_delta = 0.0f;
    float m_unscaled_delta = 0.0f;
    double m_world_time = 0.0;
    double m_accumulator = 0.0;
    bool m_in_physics = false;
    bool m_starts_pending = false;
    std::int64_t m_frame = 0;
    int m_target_frame_rate = 50; // until a scene's TargetFrameRate sets its own
    bool m_quit = false;
    std::mt19937 m_random;

    std::vector<Delayed> m_delayed;
    std::vector<Delayed> m_due; // the calls of this frame's pass (kept for its capacity)
    std::uint64_t m_delayed_order = 0;
    std::vector<Running> m_routines;
    std::vector<Running> m_stepping; // the routines of the pass under way (kept for its capacity)
    std::vector<Injected> m_injected;
    std::vector<ContactEvent> m_contacts;

    int m_requested_scene = -1;
    PendingAsync m_async;

    std::function<void()> m_input_hook;
    std::function<void()> m_render_hook;
};

} // namespace tarmac

/*
 * Runs the game frame by frame: it owns the current scene, moves world time on, and calls the
 * components' hooks, delayed operations and routines in a fixed order. run_frame() is the centre;
 * load requests, injected contacts and delayed calls made by components are only queued, and are
 * taken up at their own step of a frame. Queued work holds its target through Ref, and a target
 * that is gone by then is skipped. Pausing is a time scale of zero, which holds physics, delayed
 * calls and timed waits while frame ticks go on.
 */
#include "platform/core/engine.hpp"

#include "platform/core/schema.hpp"

#include <algorithm>
#include <chrono>

namespace tarmac {
namespace {

// Waits are given in float seconds, and 0.1f is 0.10000000149 s: a wait counts as run out
// within a microsecond, so a 0.1 s wait takes six 1/60 s frames and not seven.
constexpr double wait_tolerance = 1e-6;

} // namespace

// The engine starts with an empty scene of index -1, so m_scene can be used before any scene is
// opened. The later members read m_config, as config itself has been moved from.
Engine::Engine(const ComponentRegistry& registry, Log& log, EngineConfig config)
    : m_registry(registry), m_log(log), m_config(std::move(config)),
      m_templates(m_config.data_dir / "templates"), m_builder(registry, m_templates),
      m_scene(std::make_unique<Scene>(*this, -1)), m_random(m_config.seed) {}

// The scene is shut down while m_scene still points at it, so code run by the shutdown can reach
// it through the engine. The prototype roots are plain pointers into m_prototypes and go before
// it.
Engine::~Engine() {
    if (m_scene) m_scene->shut_down();
    m_scene.reset();
    m_prototype_roots.clear();
    m_prototypes.reset();
}

// The store is optional in the configuration, so its absence shows only on first use, as a
// ConfigError. The three accessors below follow the same rule.
Prefs& Engine::prefs() const {
    if (!m_config.prefs) throw ConfigError("no progress store");
    return *m_config.prefs;
}

Input& Engine::input() const {
    if (!m_config.input) throw ConfigError("no input");
    return *m_config.input;
}

AdService& Engine::ads() const {
    if (!m_ads) throw ConfigError("no ad service");
    return *m_ads;
}

PurchaseService& Engine::purchasing() const {
    if (!m_purchasing) throw ConfigError("no purchase service");
    return *m_purchasing;
}

// --- scenes ----------------------------------------------------------------------------

void Engine::check_index(int build_index) const {
    if (build_index < 0 || build_index >= scene_count())
        throw ConfigError("no scene with build index " + std::to_string(build_index));
}

// Indexes the file list directly, so callers run check_index() first.
std::filesystem::path Engine::scene_path(int build_index) const {
    return m_config.data_dir / "scenes" /
           m_config.scene_files[static_cast<std::size_t>(build_index)];
}

// Builds beside the current scene, which stays untouched. On a load error it logs, drops the
// half-built scene and returns null.
std::unique_ptr<Scene> Engine::build_scene(int build_index, const SceneDoc& doc) {
    auto next = std::make_unique<Scene>(*this, build_index);
    try {
        m_builder.build(doc, *next);
    } catch (const SceneLoadError& e) {
        m_log.error("cannot load scene " + std::to_string(build_index) + ": " + e.what());
        return nullptr;
    }
    return next;
}

// The order matters. The old scene shuts down first, and the queues are emptied after that, so
// work queued during the shutdown is dropped as well. The new scene goes live only once m_scene
// holds it, so hooks that ask the engine for the scene get the new one. World time and time scale
// are not reset here.
void Engine::replace_scene(std::unique_ptr<Scene> next) {
    m_scene->shut_down();
    if (m_physics) m_physics->clear();
    m_delayed.clear();
    m_routines.clear();
    m_injected.clear();
    m_scene = std::move(next);
    m_scene->go_live();
}

Component* Engine::first_in_scene(std::type_index type) {
    const ClassInfo* info = m_registry.find(type);
    return info ? m_scene->first_component(*info) : nullptr;
}

// Switches at once, unlike load_scene(). A file that cannot be parsed or built is logged and
// returns false with the current scene still running; an index out of range throws instead.
bool Engine::open_scene(int build_index) {
    check_index(build_index);
    std::unique_ptr<Scene> next;
    try {
        next = build_scene(build_index, parse_scene_file(scene_path(build_index)));
    } catch (const SceneLoadError& e) {
        m_log.error("cannot load scene " + std::to_string(build_index) + ": " + e.what());
    }
    if (!next) return false;
    replace_scene(std::move(next));
    return true;
}

void Engine::close_scene() {
    replace_scene(std::make_unique<Scene>(*this, -1));
}

// Only notes the request; apply_scene_load() carries it out at the end of the frame. Of several
// requests in one frame the last wins.
void Engine::load_scene(int build_index) {
    check_index(build_index);
    m_requested_scene = build_index;
}

std::shared_ptr<const AsyncLoad> Engine::load_scene_async(int build_index) {
    check_index(build_index);
    auto state = std::make_shared<AsyncLoad>();
    const std::filesystem::path file = scene_path(build_index);
    // Without a worker thread, the parse advances in slices from apply_scene_load(), one budget
    // per frame.
    if (m_config.parse_in_steps) {
        m_async = PendingAsync{build_index, state, {}, std::make_unique<SteppedSceneParse>(file)};
        return state;
    }
    // The worker only reads and parses; objects are made on the main thread.
    auto doc = std::async(std::launch::async, [file, state] {
        SceneDoc parsed = parse_scene_file(file);
        // The last tenth of the progress stands for building the objects, which happens later on
        // the main thread.
        state->m_progress = 0.9f;
        return parsed;
    });
    m_async = PendingAsync{build_index, state, std::move(doc), nullptr};
    return state;
}

void Engine::apply_scene_load() {
    if (m_requested_scene >= 0) {
        // The request is cleared before the scene opens, so a load asked for by the new scene's
        // own hooks survives and is applied a frame later.
        const int index = std::exchange(m_requested_scene, -1);
        m_async = PendingAsync{}; // an immediate load overrides a background one
        open_scene(index);
        return;
    }
    if (!m_async.state) return;
    if (m_async.steps) {
        bool parsed = m_async.steps->step(load_step_budget);
        while (!parsed && m_config.wait_for_background_loads)
            parsed = m_async.steps->step(load_step_budget);
        if (!parsed) {
            m_async.state->m_progress = 0.9f * m_async.steps->fraction();
            return;
        }
    } else if (!m_config.wait_for_background_loads &&
               m_async.doc.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
        // The zero wait only polls, and an unfinished worker is looked at again next frame. With
        // wait_for_background_loads set, this test is skipped and doc.get() below blocks until the
        // parse is done.
        return;
    }
    // Taken out of m_async before anything is built, so a background load started while the scenes
    // are exchanged is not overwritten.
    PendingAsync pending = std::exchange(m_async, PendingAsync{});
    std::unique_ptr<Scene> next;
    try {
        next = build_scene(pending.index,
                           pending.steps ? pending.steps->take() : pending.doc.get());
    } catch (const SceneLoadError& e) {
        m_log.error("cannot load scene " + std::to_string(pending.index) + ": " + e.what());
    }
    // After a failed load the current scene goes on, and the state handed to the caller never
    // reports done.
    if (!next) return;
    pending.state->m_progress = 1.0f;
    pending.state->m_done = true;
    replace_scene(std::move(next));
}

GameObject& Engine::instantiate(const TemplateRef& t, glm::vec3 position, glm::quat rotation) {
    if (!t.is_set()) throw ConfigError("template reference is not set");
    GameObject* root = nullptr;
    try {
        root = &m_builder.instantiate(*t.get(), *m_scene, position, rotation);
    } catch (const SceneLoadError& e) {
        throw ConfigError(e.what());
    }
    // In a live scene the new object is activated before the caller gets it. While the scene is
    // not live yet, that step is left out here.
    if (m_scene->live()) root->refresh_activation(true);
    return *root;
}

// Builds each template once, in a side scene that is never made live here, and returns the same
// object on later calls. The cache is keyed by the template's address and filled only after a
// successful build, so a failed one is tried again next time.
const GameObject& Engine::template_prototype(const TemplateRef& t) {
    if (!t.is_set()) throw ConfigError("template reference is not set");
    if (const auto it = m_prototype_roots.find(t.get()); it != m_prototype_roots.end())
        return *it->second;
    if (!m_prototypes) m_prototypes = std::make_unique<Scene>(*this, -1);
    try {
        const GameObject& root = m_builder.instantiate(*t.get(), *m_prototypes, glm::vec3(0.0f),
                                                       glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        m_prototype_roots.emplace(t.get(), &root);
        return root;
    } catch (const SceneLoadError& e) {
        m_prototypes->sweep(); // what the failed build left
        throw ConfigError(e.what());
    }
}

// --- time ------------------------------------------------------------------------------

void Engine::set_time_scale(float scale) {
    m_time_scale = std::max(0.0f, scale);
}

// The delay counts in scaled world time, and a negative one counts as zero. A call with no delay
// made from a frame tick still runs in the same frame, because delayed calls come after the frame
// ticks, unless the world is frozen by then.
void Engine::invoke(Component& component, std::string_view operation, float delay) {
    const OpInfo* op = component.class_info().op(operation);
    if (!op || op->args != OpInfo::Args::none)
        throw ConfigError(component.class_info().name + " has no operation \"" +
                          std::string(operation) + "\"");
    m_delayed.push_back(
        {Ref<Component>(&component), op, m_world_time + std::max(0.0f, delay), m_delayed_order++});
}

void Engine::start_routine(Component& owner, Routine routine) {
    if (!routine.valid()) return;
    // Recording the current frame keeps a next-frame wait from ending at once: a routine started
    // by a frame tick of frame 10 is looked at again in that frame, but 10 > 10 fails, so it goes
    // on in frame 11.
    Running r{Ref<Component>(&owner), std::move(routine), m_frame, 0.0};
    r.routine.resume(); // the first step runs inside the call; what it throws reaches the caller
    // A routine that finishes in its first step is never stored.
    if (r.routine.done()) return;
    if (r.routine.wait() == Routine::Wait::world_seconds)
        r.due = m_world_time + r.routine.wait_seconds();
    m_routines.push_back(std::move(r));
}

int Engine::random_range(int min, int max) {
    // The upper bound is exclusive: (0, 3) gives 0, 1 or 2. An empty or reversed range returns min
    // without drawing from the generator.
    if (max <= min) return min;
    return std::uniform_int_distribution<int>(min, max - 1)(m_random);
}

// --- the frame -------------------------------------------------------------------------

void Engine::set_physics(std::unique_ptr<PhysicsSystem> physics) {
    m_physics = std::move(physics);
}

// The contact waits for the next physics tick, so in a frozen world it stays queued.
void Engine::inject_contact(Component& target, ContactEvent::Kind kind, std::string tag) {
    m_injected.push_back({Ref<Component>(&target), kind, std::move(tag)});
}

// Calls f(component) for every started component of every active object, in scene order.
// Objects and components made during the loop wait for their start step.
template <class F> void Engine::for_each_started(F&& f) {
    Scene& scene = *m_scene;
    // The count is fixed up front so that objects added by f are left out, while the loop still
    // checks the present size and scene in case either changes.
    const std::size_t count = scene.size();
    for (std::size_t i = 0; i < count && i < scene.size() && &scene == m_scene.get(); ++i) {
        GameObject& o = scene.at(i);
        if (!o.m_live_active) continue;
        const std::size_t components = o.m_components.size();
        for (std::size_t k = 0; k < components && o.m_live_active; ++k) {
            Component& c = *o.m_components[k];
            if (c.m_started) f(c);
        }
    }
}

void Engine::run_frame(double unscaled_dt) {
    // One frame, in this order:
    //  1. input (through the input hook), then the services' clocks and callbacks;
    //  2. start steps of the components not yet started;
    //  3. physics ticks while the accumulator of scaled time holds a 0.02 s step, each:
    //     the components' physics ticks, one physics step, then trigger and collision events;
    //  4. start steps of the components activated since;
    //  5. frame ticks;
    //  6. due delayed calls, then routines;
    //  7. late-frame ticks;
    //  8. render;
    //  9. destroyed objects removed, then a requested scene load applied.
    const double dt = std::clamp(unscaled_dt, 0.0, max_frame_time);
    ++m_frame;
    // The services below get the unscaled dt, so their clocks run on through a pause.
    m_unscaled_delta = static_cast<float>(dt);
    m_delta = static_cast<float>(dt * m_time_scale);
    m_world_time += dt * m_time_scale;
    m_accumulator += dt * m_time_scale;

    if (m_input_hook) m_input_hook();
    m_services.deliver(*this, dt);
    run_starts();

    int steps = 0;
    // At 60 frames a second, six frames of 1/60 s hold exactly five 0.02 s steps. Rounding in the
    // running sum could leave it a hair short of a step and push that tick into the next frame;
    // the epsilon absorbs this.
    constexpr double epsilon = 1e-9;
    // The time scale is read again on each pass, so a tick that freezes the world stops the
    // remaining ones of this frame.
    while (m_time_scale > 0.0f && m_accumulator + epsilon >= physics_step &&
           steps < max_steps_per_frame) {
        m_accumulator -= physics_step;
        ++steps;
        physics_tick();
    }
    // Time that could not be simulated is cut to one step at most. Otherwise a slow frame would
    // leave a backlog that slows the next ones, and the end of a pause could release a burst of
    // ticks.
    if (steps == max_steps_per_frame || m_time_scale == 0.0f)
        m_accumulator = std::min(m_accumulator, static_cast<double>(physics_step));

    run_starts();
    for_each_started([&](Component& c) { dispatch(c, "frame_tick", [&] { c.frame_tick(); }); });
    run_delayed_calls();
    run_routines();
    for_each_started(
        [&](Component& c) { dispatch(c, "late_frame_tick", [&] { c.late_frame_tick(); }); });
    if (m_render_hook) m_render_hook();
    // Objects are removed only after the hooks have run, since the loops above hold references
    // into the scene. The load comes last for the same reason.
    m_scene->sweep();
    apply_scene_load();
}

void Engine::run_starts() {
    if (!m_starts_pending) return;
    // Cleared before the walk, so a start step that sets it again gets another pass at the next
    // call.
    m_starts_pending = false;
    Scene& scene = *m_scene;
    // The sizes are read anew on each pass, so objects and components added by a start step are
    // started in this same walk.
    for (std::size_t i = 0; i < scene.size(); ++i) {
        GameObject& o = scene.at(i);
        for (std::size_t k = 0; k < o.m_components.size() && o.m_live_active; ++k) {
            Component& c = *o.m_components[k];
            if (c.m_started || !c.m_enabled) continue;
            // Set before the call, so the start step is not repeated even if it fails.
            c.m_started = true;
            dispatch(c, "start", [&] { c.start(); });
        }
    }
}

void Engine::physics_tick() {
    m_in_physics = true;
    for_each_started([&](Component& c) { dispatch(c, "physics_tick", [&] { c.physics_tick(); }); });
    m_contacts.clear();
    if (m_physics) m_physics->step(physics_step, m_contacts);
    // Every contact of a step that ran is delivered, even after one of them froze the world.
    for (const ContactEvent& e : m_contacts)
        deliver(e);
    // The queue is emptied first, so a contact injected by one of these callbacks waits for the
    // next tick and does not disturb the loop.
    std::vector<Injected> injected = std::exchange(m_injected, {});
    for (const Injected& e : injected) {
        Component* c = e.target.try_get();
        // A contact for a destroyed or inactive target is dropped, not kept for later. It reaches
        // only the named component, whereas deliver() goes through the receiver's whole component
        // list.
        if (!c || !c->game_object().m_live_active) continue;
        const Contact contact{nullptr, e.tag};
        switch (e.kind) {
        case ContactEvent::Kind::enter:
            dispatch(*c, "on_trigger_enter", [&] { c->on_trigger_enter(contact); });
            break;
        case ContactEvent::Kind::leave:
            dispatch(*c, "on_trigger_leave", [&] { c->on_trigger_leave(contact); });
            break;
        case ContactEvent::Kind::collide:
            dispatch(*c, "on_collision_begin", [&] { c->on_collision_begin(contact); });
            break;
        }
    }
    m_in_physics = false;
}

void Engine::deliver(const ContactEvent& e) {
    GameObject* receiver = e.receiver.try_get();
    GameObject* other = e.other.try_get();
    if (!receiver || !receiver->m_live_active) return;
    // The event is delivered even if the other object is gone, with a null pointer and an empty
    // tag, so receivers must check other.
    const Contact contact{other, other ? std::string_view(other->tag()) : std::string_view()};
    const std::size_t count = receiver->m_components.size();
    for (std::size_t k = 0; k < count && receiver->m_live_active; ++k) {
        Component& c = *receiver->m_components[k];
        switch (e.kind) {
        case ContactEvent::Kind::enter:
            dispatch(c, "on_trigger_enter", [&] { c.on_trigger_enter(contact); });
            break;
        case ContactEvent::Kind::leave:
            dispatch(c, "on_trigger_leave", [&] { c.on_trigger_leave(contact); });
            break;
        case ContactEvent::Kind::collide:
            dispatch(c, "on_collision_begin", [&] { c.on_collision_begin(contact); });
            break;
        }
    }
}

void Engine::run_delayed_calls() {
    // A world frozen earlier in this frame (a finish, a pause) holds its calls too, though the
    // frame's world time had already moved on when it froze.
    if (m_time_scale == 0.0f) return;
    // Due calls run in the order of their due time, then of scheduling; calls scheduled by
    // them wait for a later frame.
    m_due.clear();
    // Due calls are copied out before the first one runs, so an operation may call invoke() and
    // grow m_delayed freely.
    std::erase_if(m_delayed, [&](const Delayed& d) {
        if (d.due > m_world_time + wait_tolerance) return false;
        m_due.push_back(d);
        return true;
    });
    std::sort(m_due.begin(), m_due.end(), [](const Delayed& a, const Delayed& b) {
        return a.due != b.due ? a.due < b.due : a.order < b.order;
    });
    for (const Delayed& d : m_due)
        if (Component* c = d.target.try_get()) dispatch(*c, d.op->name, [&] { d.op->call(*c, 0); });
}

// Returns false when the routine is to be dropped: its owner is destroyed, its step failed, or it
// is done. An owner that is merely inactive does not stop it.
bool Engine::routine_step(Running& r) {
    Component* owner = r.owner.try_get();
    if (!owner) return false;
    // A next-frame wait goes on in a frozen world; a timed wait does not, even when already due.
    const bool ready = r.routine.wait() == Routine::Wait::next_frame
                           ? m_frame > r.resumed_frame
                           : m_time_scale > 0.0f && m_world_time + wait_tolerance >= r.due;
    if (!ready) return true;
    r.resumed_frame = m_frame;
    const bool ok = dispatch(*owner, "routine", [&] { r.routine.resume(); });
    if (!ok || r.routine.done()) return false;
    // The next wait counts from the current world time, not from the old due time. A 0.1 s wait
    // due at 1.10 but resumed at 1.11 is followed by one due at 1.21.
    if (r.routine.wait() == Routine::Wait::world_seconds)
        r.due = m_world_time + r.routine.wait_seconds();
    return true;
}

void Engine::run_routines() {
    // A step may start new routines; they go into m_routines while this pass walks its own
    // list, and have run their first step already.
    std::swap(m_routines, m_stepping);
    std::erase_if(m_stepping, [this](Running& r) { return !routine_step(r); });
    // Routines started during the pass are put behind the surviving ones: if A in [A, B] starts C,
    // the list becomes [A, B, C]. m_stepping ends empty, ready for the next swap.
    for (Running& started : m_routines)
        m_stepping.push_back(std::move(started));
    m_routines.clear();
    std::swap(m_routines, m_stepping);
}

// --- errors ----------------------------------------------------------------------------

void Engine::report(const Component& component, std::string_view step, std::string_view what) {
    const GameObject& o = component.game_object();
    m_log.error(component.class_info().name + "." + std::string(step) + " on \"" + o.name() +
                "\": " + std::string(what));
}

// An operation that takes an event gets an empty one here, and arg is dropped. raise() does the
// reverse, calling a plain operation with 0. Each passes on only the kind the other handles
// itself, so they cannot call each other endlessly.
void Engine::call(Component& target, const OpInfo& op, int arg) {
    if (op.args == OpInfo::Args::event) {
        raise(target, op, ServiceEvent{});
        return;
    }
    dispatch(target, op.name, [&] { op.call(target, arg); });
}

void Engine::raise(Component& target, const OpInfo& op, const ServiceEvent& event) {
    if (op.args != OpInfo::Args::event) {
        call(target, op, 0);
        return;
    }
    dispatch(target, op.name, [&] { op.call_event(target, event); });
}

} // namespace tarmac

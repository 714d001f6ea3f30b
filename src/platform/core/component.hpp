#pragma once

#include "platform/core/handle.hpp"

#include <string_view>

namespace tarmac {

class Engine;
class GameObject;
class Transform;
struct ClassInfo;

// What a contact callback learns about the other side: its object (absent for a contact
// injected by the automation script) and that object's tag.
struct Contact {
    GameObject* other = nullptr;
    std::string_view tag;
};

// A behaviour bound to one scene object. The engine calls the hooks at fixed moments of its
// life, each through the error dispatcher; a component never outlives its object.
class Component : public Handled {
  public:
    Component() = default;
    virtual ~Component() = default;

    GameObject& game_object() const { return *m_object; }
    Transform& transform() const;
    Engine& engine() const;
    // The registered class: its game name and its fields and operations.
    const ClassInfo& class_info() const { return *m_class; }

    // Once, when the object first becomes active.
    virtual void awake() {}
    // Before the first physics tick and the first frame tick.
    virtual void start() {}
    virtual void frame_tick() {}
    virtual void late_frame_tick() {}
    virtual void physics_tick() {}
    // The object became active or inactive in the hierarchy (after awake; on_disable also runs
    // before an active object is destroyed).
    virtual void on_enable() {}
    virtual void on_disable() {}
    virtual void on_trigger_enter(const Contact&) {}
    virtual void on_trigger_leave(const Contact&) {}
    virtual void on_collision_begin(const Contact&) {}
    // A pointer pressed on or released from this object (the release of a press made here).
    virtual void on_pointer_down(int /*finger*/) {}
    virtual void on_pointer_up(int /*finger*/) {}

    bool awoken() const { return m_awoken; }
    bool started() const { return m_started; }

  private:
    friend class GameObject;
    friend class Scene;
    friend class Engine;

    GameObject* m_object = nullptr;
    const ClassInfo* m_class = nullptr;
    bool m_awoken = false;
    bool m_started = false;
    bool m_enabled = false; // on_enable ran and on_disable has not
};

} // namespace tarmac

/*
 * Carries activation changes down the object tree and turns them into awake, on_enable and
 * on_disable calls. A change of the active flag goes through hierarchy_changed to
 * refresh_activation, which compares the new state with m_live_active and then visits the
 * children. Attaching a component to an object already active in a live scene runs the same wake
 * steps. Callbacks go through the engine's dispatcher, so a configuration or store error in one
 * component does not stop the others.
 */
#include "platform/core/game_object.hpp"

#include "platform/core/engine.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/schema.hpp"

namespace tarmac {

Transform& Component::transform() const {
    return m_object->transform();
}
Engine& Component::engine() const {
    return m_object->scene().engine();
}

GameObject::GameObject(Scene& scene, std::string name) : m_scene(&scene), m_name(std::move(name)) {}

GameObject::~GameObject() = default;

bool GameObject::active_in_hierarchy() const {
    for (const GameObject* o = this; o; o = o->m_transform.m_parent)
        if (!o->m_active) return false;
    return true;
}

void GameObject::set_active(bool active) {
    if (m_active == active) return;
    m_active = active;
    hierarchy_changed();
}

void GameObject::hierarchy_changed() {
    // Outside a live scene only the flags change, so template prototypes never wake.
    if (!m_scene->live()) return;
    const GameObject* parent = m_transform.m_parent;
    refresh_activation(!parent || parent->active_in_hierarchy());
}

// With an inactive parent, an object whose own flag is true still gets now = false; activating the
// parent later passes true down and wakes it.
void GameObject::refresh_activation(bool parent_active) {
    const bool now = parent_active && m_active && !m_destroyed;
    if (now != m_live_active) {
        m_live_active = now;
        Engine& engine = m_scene->engine();
        // Components added by a callback below are woken by add_component itself.
        const std::size_t count = m_components.size();
        // A callback may flip this object's state through a nested call, which ends this outer
        // pass.
        for (std::size_t i = 0; i < count && m_live_active == now; ++i) {
            Component& c = *m_components[i];
            if (now) {
                if (!c.m_awoken) {
                    c.m_awoken = true;
                    engine.dispatch(c, "awake", [&] { c.awake(); });
                }
                // Checked again because awake may have deactivated the object.
                if (!c.m_enabled && m_live_active) {
                    c.m_enabled = true;
                    if (!c.m_started) engine.start_pending();
                    engine.dispatch(c, "on_enable", [&] { c.on_enable(); });
                }
            } else if (c.m_enabled) {
                c.m_enabled = false;
                engine.dispatch(c, "on_disable", [&] { c.on_disable(); });
            }
        }
    }
    if (m_live_active != now) return; // a callback changed this object again and handled it
    // Children may be re-parented by the callbacks: walk a copy.
    const std::vector<GameObject*> children = m_transform.m_children;
    // A child moved elsewhere by a callback is skipped, as its state now depends on another
    // parent.
    for (GameObject* child : children)
        if (child->m_transform.m_parent == this) child->refresh_activation(now);
}

Component* GameObject::component_of(const ClassInfo& info) const {
    for (const auto& c : m_components)
        if (&c->class_info() == &info) return c.get();
    return nullptr;
}

Component& GameObject::add_component(const ClassInfo& info) {
    auto owned = info.create();
    Component& ref = *owned;
    attach(std::move(owned), info);
    return ref;
}

void GameObject::attach(std::unique_ptr<Component> component, const std::type_info& type) {
    const ClassInfo* info = m_scene->engine().registry().find(std::type_index(type));
    if (!info)
        throw std::logic_error(std::string("component class is not registered: ") + type.name());
    attach(std::move(component), *info);
}

void GameObject::attach(std::unique_ptr<Component> component, const ClassInfo& info) {
    Component& c = *component;
    // Set before any callback, since transform() and engine() go through m_object.
    c.m_object = this;
    c.m_class = &info;
    m_components.push_back(std::move(component));
    if (m_scene->live() && m_live_active) {
        Engine& engine = m_scene->engine();
        c.m_awoken = true;
        engine.dispatch(c, "awake", [&] { c.awake(); });
        // If awake deactivated the object, on_enable waits for the next activation.
        if (m_live_active) {
            c.m_enabled = true;
            engine.start_pending();
            engine.dispatch(c, "on_enable", [&] { c.on_enable(); });
        }
    }
}

} // namespace tarmac

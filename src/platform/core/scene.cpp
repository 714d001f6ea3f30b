/*
 * Owns the objects of a scene in one flat list and moves them through their lifecycle, while the
 * tree itself is plain pointers in the transforms. Objects are added at the end of the list, woken
 * by go_live, marked by destroy and freed by sweep, so a pointer to a marked object holds until
 * the sweep. The lookups scan the list in order and skip marked objects.
 */
#include "platform/core/scene.hpp"

#include "platform/core/engine.hpp"
#include "platform/core/schema.hpp"

#include <algorithm>

namespace tarmac {

Scene::Scene(Engine& engine, int build_index) : m_engine(engine), m_build_index(build_index) {}

Scene::~Scene() {
    // Children first is not needed: objects only hold plain pointers to each other.
    m_objects.clear();
}

GameObject& Scene::create_object(std::string name, GameObject* parent) {
    auto owned = std::make_unique<GameObject>(*this, std::move(name));
    GameObject& object = *owned;
    m_objects.push_back(std::move(owned));
    if (parent) {
        object.m_transform.m_parent = parent;
        parent->m_transform.m_children.push_back(&object);
    }
    // Does nothing while the scene is being built. In a live scene it records the new object as
    // active if its parent is, so components added later wake at once.
    object.hierarchy_changed();
    return object;
}

GameObject* Scene::find(std::string_view name) const {
    for (const auto& o : m_objects)
        if (!o->m_destroyed && o->name() == name && o->active_in_hierarchy()) return o.get();
    return nullptr;
}

GameObject* Scene::find_with_tag(std::string_view tag) const {
    for (const auto& o : m_objects)
        if (!o->m_destroyed && o->tag() == tag && o->active_in_hierarchy()) return o.get();
    return nullptr;
}

GameObject* Scene::find_any(std::string_view name) const {
    for (const auto& o : m_objects)
        if (!o->m_destroyed && o->name() == name) return o.get();
    return nullptr;
}

Component* Scene::first_component(const ClassInfo& info) const {
    for (const auto& o : m_objects)
        if (!o->m_destroyed)
            if (Component* c = o->component_of(info)) return c;
    return nullptr;
}

void Scene::destroy(GameObject& object) {
    if (object.m_destroyed) return;
    object.m_destroyed = true;
    m_has_destroyed = true;
    for (GameObject* child : object.m_transform.m_children)
        destroy(*child);
}

void Scene::go_live() {
    m_live = true;
    // Callbacks may create objects and grow the list, so the loop goes by index and reads the size
    // again each time.
    for (std::size_t i = 0; i < m_objects.size(); ++i) {
        GameObject& o = *m_objects[i];
        // Roots are enough here, since refresh_activation walks down to the children.
        if (!o.m_transform.m_parent) o.refresh_activation(true);
    }
}

void Scene::sweep() {
    if (!m_has_destroyed) return;
    m_has_destroyed = false;
    // Leave the lifecycle first (colliders leave the physics world), then unlink and free.
    for (std::size_t i = 0; i < m_objects.size(); ++i) {
        GameObject& o = *m_objects[i];
        if (o.m_destroyed && o.m_live_active) o.refresh_activation(false);
    }
    for (const auto& o : m_objects) {
        if (!o->m_destroyed) continue;
        GameObject* parent = o->m_transform.m_parent;
        // A parent that is marked too is freed in the same sweep, so only a surviving one needs
        // its child list cleaned.
        if (parent && !parent->m_destroyed) {
            auto& siblings = parent->m_transform.m_children;
            siblings.erase(std::remove(siblings.begin(), siblings.end(), o.get()), siblings.end());
        }
    }
    std::erase_if(m_objects, [](const std::unique_ptr<GameObject>& o) { return o->m_destroyed; });
}

void Scene::shut_down() {
    for (std::size_t i = 0; i < m_objects.size(); ++i) {
        GameObject& o = *m_objects[i];
        if (!o.m_transform.m_parent && o.m_live_active) o.refresh_activation(false);
    }
    // Cleared last, so activation changes made by the on_disable callbacks above still take
    // effect.
    m_live = false;
}

} // namespace tarmac

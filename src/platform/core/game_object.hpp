#pragma once

#include "platform/core/component.hpp"
#include "platform/core/handle.hpp"
#include "platform/core/transform.hpp"

#include <memory>
#include <string>
#include <vector>

namespace tarmac {

class Scene;

// A named, tagged object of a scene with a transform and components. The scene owns it.
class GameObject : public Handled {
  public:
    static constexpr const char* default_tag = "Untagged";

    GameObject(Scene& scene, std::string name);
    ~GameObject();

    const std::string& name() const { return m_name; }
    void set_name(std::string name) { m_name = std::move(name); }
    const std::string& tag() const { return m_tag; }
    void set_tag(std::string tag) { m_tag = std::move(tag); }

    bool active_self() const { return m_active; }
    bool active_in_hierarchy() const;
    // Shows or hides the object and its subtree; components wake on first activation.
    void set_active(bool active);

    Transform& transform() { return m_transform; }
    const Transform& transform() const { return m_transform; }
    Scene& scene() const { return *m_scene; }
    // Marked for destruction at the end of the frame.
    bool destroyed() const { return m_destroyed; }

    // The first component of type T (or derived from it), or nullptr.
    template <class T> T* get_component() const {
        for (const auto& c : m_components)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return m_components; }
    // The first component of exactly this registered class (as scenes and scripts name them).
    Component* component_of(const ClassInfo& info) const;

    // Adds a component of a registered class, created with its field defaults. In a live scene
    // it wakes at once when the object is active.
    template <class T> T& add_component() {
        auto owned = std::make_unique<T>();
        T& ref = *owned;
        attach(std::move(owned), typeid(T));
        return ref;
    }
    Component& add_component(const ClassInfo& info);

  private:
    friend class Engine;
    friend class Transform;
    friend class Scene;

    void attach(std::unique_ptr<Component> component, const std::type_info& type);
    void attach(std::unique_ptr<Component> component, const ClassInfo& info);
    // The active-in-hierarchy state of this subtree may have changed.
    void hierarchy_changed();
    void refresh_activation(bool parent_active);

    Scene* m_scene;
    std::string m_name;
    std::string m_tag = default_tag;
    bool m_active = true;
    bool m_live_active = false; // active in hierarchy as last seen by the lifecycle
    bool m_destroyed = false;
    Transform m_transform{*this};
    std::vector<std::unique_ptr<Component>> m_components;
};

} // namespace tarmac

#pragma once

#include "platform/core/game_object.hpp"

#include <memory>
#include <string_view>
#include <vector>

namespace tarmac {

class Engine;

// The objects of one loaded scene, in scene order (the order of the scene file, depth first;
// objects made at run time come after). A scene load replaces the whole scene.
class Scene {
  public:
    Scene(Engine& engine, int build_index);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    Engine& engine() const { return m_engine; }
    int build_index() const { return m_build_index; }

    // A new object, active, at the origin; a root unless a parent is given.
    GameObject& create_object(std::string name, GameObject* parent = nullptr);
    // The first active object with this name or tag, in scene order, or nullptr.
    GameObject* find(std::string_view name) const;
    GameObject* find_with_tag(std::string_view tag) const;
    // The first object with this name, active or not (the automation script looks up this way).
    GameObject* find_any(std::string_view name) const;
    // The first component of this registered class in scene order, on an active object or not.
    Component* first_component(const ClassInfo& info) const;
    // Marks the object and its subtree; they go at the end of the frame.
    void destroy(GameObject& object);

    const std::vector<std::unique_ptr<GameObject>>& objects() const { return m_objects; }
    // The number of objects right now; objects made during a loop over the scene come last.
    std::size_t size() const { return m_objects.size(); }
    GameObject& at(std::size_t i) const { return *m_objects[i]; }

    // Whether lifecycle callbacks run (false while the scene or a template copy is being built).
    bool live() const { return m_live && m_building == 0; }

  private:
    friend class Engine;
    friend class GameObject;
    friend class SceneBuilder;

    // Wakes every active object in scene order: the awake phase of a freshly loaded scene.
    void go_live();
    // Removes the objects marked for destruction.
    void sweep();
    // Disables every active object before the scene is dropped.
    void shut_down();

    Engine& m_engine;
    int m_build_index;
    bool m_live = false;
    int m_building = 0;
    bool m_has_destroyed = false;
    std::vector<std::unique_ptr<GameObject>> m_objects;
};

} // namespace tarmac

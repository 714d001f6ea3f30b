#pragma once

#include "platform/core/game_object.hpp"
#include "platform/core/ref.hpp"

#include <glm/glm.hpp>

#include <functional>
#include <vector>

namespace tarmac {

class Engine;

// Pointer events for the UI of the current scene. Every finger is its own pointer: its press
// belongs to the object it went down on, and its release goes back to that object (a click
// when it comes up over the same object).
class UiSystem {
  public:
    explicit UiSystem(Engine& engine) : m_engine(engine) {}

    // The topmost active UI element under a point of a screen of `screen` pixels that takes
    // presses (a button or an image that is a raycast target), or nullptr.
    GameObject* hit_test(glm::vec2 point, glm::vec2 screen) const;

    // A finger goes down on an object (a hit test, or the automation script naming it).
    void pointer_down(int finger, GameObject& target);
    // The finger comes up over `over` (nullptr: over nothing). The pressed object gets the
    // pointer up; a click follows when `over` is that object.
    void pointer_up(int finger, GameObject* over);
    // Down and up on the same object.
    void click(GameObject& target);
    // Focus lost: every finger comes up, over nothing.
    void release_all();
    bool finger_down(int finger) const;
    // Called on every click of an interactable button (the app plays a click sound).
    void set_click_hook(std::function<void()> hook) { m_click_hook = std::move(hook); }

  private:
    struct Press {
        int finger;
        Ref<GameObject> target;
    };

    Engine& m_engine;
    std::vector<Press> m_presses;
    std::function<void()> m_click_hook;
};

} // namespace tarmac

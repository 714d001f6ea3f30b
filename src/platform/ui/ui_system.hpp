#pragma once

#include "platform/core/game_object.hpp"
#include "platform/core/ref.hpp"

#include <glm/glm.hpp>

#include <functional>
#include <vector>

namespace tarmac {

class Engine;
class ScreenOverlay;

// Pointer events for the UI of the current scene. Every finger is its own pointer: its press
// belongs to the object it went down on, and its release goes back to that object (a click
// when it comes up over the same object).
class UiSystem {
  public:
    explicit UiSystem(Engine& engine) : m_engine(engine) {}

    // The topmost active UI element under a point of a screen of `screen` pixels that takes
    // presses (a button or an image that is a raycast target), or nullptr. Nothing while a
    // modal overlay covers the scene.
    GameObject* hit_test(glm::vec2 point, glm::vec2 screen) const;

    // The services' overlays, drawn above the scene in the order added (the last on top).
    // They outlive every scene; each must be removed before it goes.
    void add_overlay(ScreenOverlay& overlay);
    void remove_overlay(ScreenOverlay& overlay);
    const std::vector<ScreenOverlay*>& overlays() const { return m_overlays; }
    // Whether a modal overlay is up.
    bool covered() const;
    // A finger going down or up at a point of the screen, offered to the overlays first: true
    // when they took it, and the scene must not see it. A press on an overlay's button
    // becomes a click when the same finger comes up over that button.
    bool overlay_pointer_down(int finger, glm::vec2 point, glm::vec2 screen);
    bool overlay_pointer_up(int finger, glm::vec2 point, glm::vec2 screen);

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

    struct OverlayPress {
        int finger;
        ScreenOverlay* overlay;
        int button; // -1: a press on the overlay outside its buttons
    };

    Engine& m_engine;
    std::vector<Press> m_presses;
    std::vector<ScreenOverlay*> m_overlays;
    std::vector<OverlayPress> m_overlay_presses;
    std::function<void()> m_click_hook;
};

} // namespace tarmac

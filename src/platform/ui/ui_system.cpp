/*
 * Routes finger presses to scene objects and to overlays, with a separate list of open presses for
 * each. On the scene side hit_test() picks an object, pointer_down() records it, and pointer_up()
 * gives it the release and may click its Button. The overlay pair works the same way with button
 * indices, after turning screen pixels into reference pixels.
 */
#include "platform/ui/ui_system.hpp"

#include "platform/core/engine.hpp"
#include "platform/ui/on_screen_controls.hpp"
#include "platform/ui/overlay.hpp"
#include "platform/ui/widgets.hpp"

#include <algorithm>

namespace tarmac {
namespace {

bool takes_presses(const GameObject& o) {
    if (o.get_component<Button>()) return true;
    const UiImage* image = o.get_component<UiImage>();
    return image && image->raycastTarget;
}

// Draw order is the hierarchy walked depth first, so the last hit is the topmost.
void hit_walk(GameObject& o, glm::vec2 point, glm::vec2 canvas, GameObject*& hit) {
    // Returning here prunes the whole subtree, so children of an inactive or destroyed object
    // cannot be hit either.
    if (!o.active_self() || o.destroyed()) return;
    if (hidden_by_gamepad(o)) return;
    if (const UiRect* r = o.get_component<UiRect>())
        if (takes_presses(o) && r->rect(canvas).contains(point)) hit = &o;
    // Children are walked even when this object has no UiRect or was missed, so a child lying
    // outside its parent's rect can still take the press.
    for (GameObject* child : o.transform().children())
        hit_walk(*child, point, canvas, hit);
}

} // namespace

GameObject* UiSystem::hit_test(glm::vec2 point, glm::vec2 screen) const {
    if (covered()) return nullptr;
    const float scale = canvas_scale(screen);
    const glm::vec2 canvas = canvas_size(screen);
    const glm::vec2 p = point / scale;
    GameObject* hit = nullptr;
    const Scene& scene = m_engine.scene();
    for (std::size_t i = 0; i < scene.size(); ++i) {
        GameObject& o = scene.at(i);
        // Only roots start a walk; the recursion reaches the rest, and starting from children as
        // well would upset the draw order.
        if (!o.transform().parent()) hit_walk(o, p, canvas, hit);
    }
    return hit;
}

void UiSystem::pointer_down(int finger, GameObject& target) {
    // A finger that is already down (a lost release) comes up first.
    if (finger_down(finger)) pointer_up(finger, nullptr);
    // Tested after the stale release above, because the handlers that release runs may have
    // deactivated or destroyed the target.
    if (!target.active_in_hierarchy() || target.destroyed()) return;
    m_presses.push_back({finger, Ref<GameObject>(&target)});
    // The count is fixed before the handlers run, so a component added by one of them misses this
    // event; the second bound stops the loop if the list shrinks.
    const std::size_t count = target.components().size();
    for (std::size_t k = 0; k < count && k < target.components().size(); ++k) {
        Component& c = *target.components()[k];
        m_engine.dispatch(c, "on_pointer_down", [&] { c.on_pointer_down(finger); });
    }
}

void UiSystem::pointer_up(int finger, GameObject* over) {
    auto it = std::find_if(m_presses.begin(), m_presses.end(),
                           [&](const Press& p) { return p.finger == finger; });
    if (it == m_presses.end()) return;
    GameObject* target = it->target.try_get();
    // The press goes before any handler runs, so a handler that asks finger_down() sees the finger
    // as up and a nested release cannot deliver twice.
    m_presses.erase(it);
    if (!target) return;
    const std::size_t count = target->components().size();
    for (std::size_t k = 0; k < count && k < target->components().size(); ++k) {
        Component& c = *target->components()[k];
        m_engine.dispatch(c, "on_pointer_up", [&] { c.on_pointer_up(finger); });
    }
    // The active state is read after the pointer-up handlers, since one of them may have switched
    // the object off; it then gets no click.
    if (over == target && target->active_in_hierarchy())
        if (Button* button = target->get_component<Button>()) {
            // Button::click() ignores a disabled button by itself, but the hook needs its own test
            // to stay silent for one.
            if (button->interactable && m_click_hook) m_click_hook();
            button->click();
        }
}

void UiSystem::click(GameObject& target) {
    constexpr int click_finger = -1; // a finger of its own, so held fingers stay held
    // If the target is inactive this records no press, so the release below finds nothing and no
    // click follows.
    pointer_down(click_finger, target);
    pointer_up(click_finger, &target);
}

void UiSystem::release_all() {
    m_overlay_presses.clear();
    while (!m_presses.empty())
        pointer_up(m_presses.back().finger, nullptr);
}

bool UiSystem::finger_down(int finger) const {
    return std::any_of(m_presses.begin(), m_presses.end(),
                       [&](const Press& p) { return p.finger == finger; });
}

void UiSystem::add_overlay(ScreenOverlay& overlay) {
    // Adding an overlay again keeps its first place in the order and does not raise it to the top.
    if (std::find(m_overlays.begin(), m_overlays.end(), &overlay) == m_overlays.end())
        m_overlays.push_back(&overlay);
}

void UiSystem::remove_overlay(ScreenOverlay& overlay) {
    std::erase(m_overlays, &overlay);
    // Presses hold a raw overlay pointer, so they must go too, or a later release would call
    // through it.
    std::erase_if(m_overlay_presses, [&](const OverlayPress& p) { return p.overlay == &overlay; });
}

bool UiSystem::covered() const {
    return std::any_of(m_overlays.begin(), m_overlays.end(),
                       [](const ScreenOverlay* o) { return o->modal(); });
}

bool UiSystem::overlay_pointer_down(int finger, glm::vec2 point, glm::vec2 screen) {
    const glm::vec2 p = point / canvas_scale(screen);
    const glm::vec2 canvas = canvas_size(screen);
    // An older press of the same finger is dropped without a click.
    std::erase_if(m_overlay_presses, [&](const OverlayPress& o) { return o.finger == finger; });
    // The topmost overlay with a button there takes the press; a modal one takes every press.
    for (auto it = m_overlays.rbegin(); it != m_overlays.rend(); ++it) {
        const int button = (*it)->button_at(p, canvas);
        if (button >= 0 || (*it)->modal()) {
            // For a modal overlay the button may be -1; the press is still recorded so that its
            // release is consumed as well.
            m_overlay_presses.push_back({finger, *it, button});
            return true;
        }
    }
    return false;
}

bool UiSystem::overlay_pointer_up(int finger, glm::vec2 point, glm::vec2 screen) {
    auto it = std::find_if(m_overlay_presses.begin(), m_overlay_presses.end(),
                           [&](const OverlayPress& o) { return o.finger == finger; });
    if (it == m_overlay_presses.end()) return false;
    // Copied and erased before the click, because the click may remove the overlay and change this
    // list.
    const OverlayPress press = *it;
    m_overlay_presses.erase(it);
    const glm::vec2 p = point / canvas_scale(screen);
    if (press.button >= 0 && press.overlay->button_at(p, canvas_size(screen)) == press.button) {
        if (m_click_hook) m_click_hook();
        press.overlay->click(press.button);
    }
    // True even when the finger slid off the button: the overlay took the press, so the scene must
    // not see the release.
    return true;
}

} // namespace tarmac

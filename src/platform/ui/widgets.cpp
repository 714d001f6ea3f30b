/*
 * Holds the widgets' layout arithmetic, their field tables and the click path of a button. Rects
 * are worked out on demand up the parent chain, in reference pixels. A button counts its fingers
 * on pointer events, while click() is a separate call that runs its bindings.
 */
#include "platform/ui/widgets.hpp"

#include "platform/core/engine.hpp"

#include <algorithm>

namespace tarmac {

void UiRect::describe(Schema<UiRect>& s) {
    s.field("anchorMin", &UiRect::anchorMin)
        .field("anchorMax", &UiRect::anchorMax)
        .field("pivot", &UiRect::pivot)
        .field("position", &UiRect::position)
        .field("size", &UiRect::size);
}

// With the default anchors, pivot and size on a 1280 by 720 canvas, the box is the point (640,
// 360) and the rect starts at (590, 310). A parent without a UiRect counts as the whole canvas.
Rect UiRect::rect(glm::vec2 canvas) const {
    Rect parent{{0.0f, 0.0f}, canvas};
    if (GameObject* p = game_object().transform().parent())
        if (auto* pr = p->get_component<UiRect>()) parent = pr->rect(canvas);
    const glm::vec2 box_min = parent.min + anchorMin * parent.size;
    const glm::vec2 box_size = (anchorMax - anchorMin) * parent.size;
    Rect r;
    // A negative size shrinks a stretched element: -40 on a 1280 wide box gives 1240. The floor
    // keeps it from turning inside out.
    r.size = glm::max(box_size + size, glm::vec2(0.0f));
    r.min = box_min + box_size * pivot + position - r.size * pivot;
    return r;
}

float canvas_scale(glm::vec2 screen) {
    // canvas_size() divides by this result, so an empty screen must not give 0.
    if (screen.x <= 0.0f || screen.y <= 0.0f) return 1.0f;
    // The smaller ratio keeps the whole reference canvas visible: 2400 by 1080 gives min(1.875,
    // 1.5) = 1.5, hence a canvas of 1600 by 720.
    return std::min(screen.x / reference_canvas.x, screen.y / reference_canvas.y);
}

glm::vec2 canvas_size(glm::vec2 screen) {
    return screen / canvas_scale(screen);
}

void Label::describe(Schema<Label>& s) {
    s.field("text", &Label::text)
        .field("fontSize", &Label::fontSize)
        .field("color", &Label::color)
        .field("align", &Label::align);
}

void UiImage::describe(Schema<UiImage>& s) {
    s.field("color", &UiImage::color)
        .field("raycastTarget", &UiImage::raycastTarget)
        .field("cornerRadius", &UiImage::cornerRadius) // reference pixels; < 0: the standard
        .field("outline", &UiImage::outline);          // reference pixels; 0: filled
}

void Button::describe(Schema<Button>& s) {
    s.field("interactable", &Button::interactable).field("onClick", &Button::onClick);
}

void Button::click() {
    if (!interactable) return;
    Engine& e = engine();
    for (const Binding& b : onClick) {
        if (Component* target = b.target.try_get()) {
            e.call(*target, *b.op, b.arg);
        } else {
            // A dead binding is reported and skipped; the remaining bindings and the listeners
            // still run.
            e.report(*this, "onClick", "the bound object was destroyed");
        }
    }
    for (const auto& listener : m_listeners)
        e.dispatch(*this, "onClick", listener);
}

void Button::on_pointer_down(int) {
    ++m_pressed;
}
void Button::on_pointer_up(int) {
    // The floor stops an unmatched release from making the count negative, which would hide the
    // next press.
    m_pressed = std::max(0, m_pressed - 1);
}

void Slider::describe(Schema<Slider>& s) {
    s.field("value", &Slider::value)
        .field("fillColor", &Slider::fillColor)
        .field("backColor", &Slider::backColor)
        .field("knob", &Slider::knob);
}

void Slider::set_value(float v) {
    value = std::clamp(v, 0.0f, 1.0f);
}

} // namespace tarmac

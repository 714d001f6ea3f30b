/*
 * Gathers what one frame shows into plain lists and works out the geometry of ground shadows and
 * turned UI. Quads and texts go into a single list through one helper, so their call order is
 * their drawing order. The characters of texts share one string, and each element holds a byte
 * range into it, which is why clearing drops both together.
 */
#include "platform/render/frame.hpp"

#include <cmath>

#include <glm/trigonometric.hpp>

namespace tarmac {

BlobShadow flat_blob_shadow(glm::vec3 centre, glm::vec2 half_extents, float yaw, float opacity) {
    // Yaw turns +z towards +x, as the world's rotations do.
    const float c = std::cos(yaw), s = std::sin(yaw);
    // With a yaw of a quarter turn c is 0 and s is 1, so the long half-axis points along +x and
    // the side one along -z.
    return {centre, glm::vec3{c, 0.0f, -s} * half_extents.x, glm::vec3{s, 0.0f, c} * half_extents.y,
            opacity};
}

void Frame::clear() {
    cameras.clear();
    draws.clear();
    shadows.clear();
    effects.clear();
    ui.clear();
    text.clear();
    // Settings go back to their defaults, so sky and fog are off again until the next refill sets
    // them.
    light = LightSettings{};
    sky = SkySettings{};
}

UiTurn UiTurn::about(glm::vec2 pivot, float degrees) {
    // y grows downwards, so anticlockwise as seen takes +x towards -y.
    const float a = glm::radians(degrees);
    const float c = std::cos(a), s = std::sin(a);
    UiTurn t;
    t.x_axis = {c, -s};
    t.y_axis = {s, c};
    // Chosen so that the pivot maps to itself. For 90 degrees about (10, 20) the axes are (0, -1)
    // and (1, 0), the offset is (-10, 30), and applying the turn to (10, 20) gives (10, 20).
    t.offset = pivot - t.x_axis * pivot.x - t.y_axis * pivot.y;
    return t;
}

UiTurn UiTurn::after(const UiTurn& first) const {
    UiTurn t;
    // Axes are directions, so they pass through this turn's axes without its offset; only the
    // first turn's offset is a point and takes the full apply().
    t.x_axis = x_axis * first.x_axis.x + y_axis * first.x_axis.y;
    t.y_axis = x_axis * first.y_axis.x + y_axis * first.y_axis.y;
    t.offset = apply(first.offset);
    return t;
}

namespace {

// A new element of the UI over a rect, in a colour; the rest is its kind's to fill.
UiElement& add_element(std::vector<UiElement>& ui, UiElement::Kind kind, glm::vec2 min,
                       glm::vec2 max, glm::vec4 colour) {
    // The reference returned holds only until the next element is added, since the vector may
    // move.
    UiElement& e = ui.emplace_back();
    e.kind = kind;
    e.min = min;
    e.max = max;
    e.colour = colour;
    return e;
}

} // namespace

void Frame::add_quad(glm::vec2 min, glm::vec2 max, glm::vec4 colour, float corner_radius,
                     float outline) {
    UiElement& e = add_element(ui, UiElement::Kind::quad, min, max, colour);
    e.corner_radius = corner_radius;
    e.outline = outline;
}

void Frame::add_text(glm::vec2 min, glm::vec2 max, std::string_view utf8, float size,
                     glm::vec4 colour, TextAlign align, TextVAlign valign, bool wrap) {
    // Empty text adds no element, so ui.back() may still be an earlier one after this call.
    if (utf8.empty()) return;
    UiElement& e = add_element(ui, UiElement::Kind::text, min, max, colour);
    e.text_size = size;
    e.align = align;
    e.valign = valign;
    e.wrap = wrap;
    // Read before the append, so it marks where these bytes will start; an offset stays right when
    // the string reallocates.
    e.text_offset = static_cast<std::uint32_t>(text.size());
    e.text_length = static_cast<std::uint32_t>(utf8.size());
    text.append(utf8);
}

} // namespace tarmac

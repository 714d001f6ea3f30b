#include "platform/render/frame.hpp"

#include <cmath>

namespace tarmac {

BlobShadow flat_blob_shadow(glm::vec3 centre, glm::vec2 half_extents, float yaw, float opacity) {
    // Yaw turns +z towards +x, as the world's rotations do.
    const float c = std::cos(yaw), s = std::sin(yaw);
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
    light = LightSettings{};
    sky = SkySettings{};
}

void Frame::add_quad(glm::vec2 min, glm::vec2 max, glm::vec4 colour, float corner_radius) {
    UiElement& e = ui.emplace_back();
    e.kind = UiElement::Kind::quad;
    e.min = min;
    e.max = max;
    e.colour = colour;
    e.corner_radius = corner_radius;
}

void Frame::add_text(glm::vec2 min, glm::vec2 max, std::string_view utf8, float size,
                     glm::vec4 colour, TextAlign align, TextVAlign valign, bool wrap) {
    if (utf8.empty()) return;
    UiElement& e = ui.emplace_back();
    e.kind = UiElement::Kind::text;
    e.min = min;
    e.max = max;
    e.colour = colour;
    e.text_size = size;
    e.align = align;
    e.valign = valign;
    e.wrap = wrap;
    e.text_offset = static_cast<std::uint32_t>(text.size());
    e.text_length = static_cast<std::uint32_t>(utf8.size());
    text.append(utf8);
}

} // namespace tarmac

#pragma once

#include "platform/ui/widgets.hpp"

#include <glm/glm.hpp>

#include <cstdint>
#include <string_view>
#include <vector>

namespace tarmac {

// One shape of an overlay, on the reference canvas (pixels, origin top left, y down).
struct OverlayShape {
    enum class Kind : std::uint8_t { quad, text };
    Kind kind = Kind::quad;
    Rect rect;
    glm::vec4 colour{1.0f};     // straight alpha
    float corner_radius = 0.0f; // quads
    float text_size = 0.0f;     // text: the line height; centred in the rect
    std::string_view text;      // text: owned by the overlay, valid until it next changes
};

// What a platform service shows above every scene and across scene loads: a test advert, a
// banner, the test store's dialog. It belongs to no scene, so no scene can hide it.
class ScreenOverlay {
  public:
    virtual ~ScreenOverlay() = default;

    // Appends what it shows now (nothing when it shows nothing) for a canvas of `canvas`
    // reference pixels. Must not allocate once `out` has grown: it runs every frame.
    virtual void draw(std::vector<OverlayShape>& out, glm::vec2 canvas) const = 0;
    // Whether it covers the scene just now: then no press reaches the scene's UI.
    virtual bool modal() const = 0;
    // The button under a point of the canvas, or -1.
    virtual int button_at(glm::vec2 point, glm::vec2 canvas) const = 0;
    // A whole click on one of its buttons.
    virtual void click(int button) = 0;
};

// The standard look of an overlay's parts, so the services' screens read as one family.
namespace overlay_look {
inline constexpr glm::vec4 backdrop{0.02f, 0.02f, 0.04f, 0.92f};
inline constexpr glm::vec4 panel{0.13f, 0.14f, 0.18f, 1.0f};
inline constexpr glm::vec4 button{0.16f, 0.42f, 0.86f, 1.0f};
inline constexpr glm::vec4 quiet_button{0.32f, 0.33f, 0.38f, 1.0f};
inline constexpr glm::vec4 text_colour{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr glm::vec4 dim_text{0.72f, 0.74f, 0.8f, 1.0f};
inline constexpr float corner = 12.0f;

inline void quad(std::vector<OverlayShape>& out, Rect r, glm::vec4 colour,
                 float corner_radius = 0) {
    out.push_back({OverlayShape::Kind::quad, r, colour, corner_radius, 0.0f, {}});
}
inline void text(std::vector<OverlayShape>& out, Rect r, std::string_view t, float size,
                 glm::vec4 colour = text_colour) {
    out.push_back({OverlayShape::Kind::text, r, colour, 0.0f, size, t});
}
// A rect of `size` whose centre is `centre`.
inline Rect centred(glm::vec2 centre, glm::vec2 size) {
    return Rect{centre - size * 0.5f, size};
}
} // namespace overlay_look

} // namespace tarmac

/*
 * Lets each overlay add its shapes in canvas units, then scales them to pixels and appends them to
 * the frame as quads or centred text.
 */
#include "platform/render/overlay_view.hpp"

namespace tarmac {

void OverlayView::build(const std::vector<ScreenOverlay*>& overlays, glm::ivec2 screen,
                        Frame& frame) {
    const glm::vec2 size(screen);
    const float scale = canvas_scale(size);
    const glm::vec2 canvas = canvas_size(size);
    // Clearing keeps the capacity; shapes then follow the overlays' order, so later ones land on
    // top.
    m_shapes.clear();
    for (const ScreenOverlay* o : overlays)
        o->draw(m_shapes, canvas);
    for (const OverlayShape& s : m_shapes) {
        const glm::vec2 lo = s.rect.min * scale, hi = s.rect.max() * scale;
        if (s.kind == OverlayShape::Kind::quad)
            frame.add_quad(lo, hi, s.colour, s.corner_radius * scale);
        else
            frame.add_text(lo, hi, s.text, s.text_size * scale, s.colour, TextAlign::center,
                           TextVAlign::middle, true);
    }
}

} // namespace tarmac

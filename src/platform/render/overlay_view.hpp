#pragma once

#include "platform/render/frame.hpp"
#include "platform/ui/overlay.hpp"

#include <glm/vec2.hpp>

#include <vector>

namespace tarmac {

// Puts the services' overlays (a test advert, a banner, the store's dialog) into the frame's
// UI layer after the scene's own UI, so they are drawn above every scene.
class OverlayView {
  public:
    // Appends them in order for a drawable of `screen` pixels; reuses its buffer, so a steady
    // overlay allocates nothing.
    void build(const std::vector<ScreenOverlay*>& overlays, glm::ivec2 screen, Frame& frame);

  private:
    std::vector<OverlayShape> m_shapes;
};

} // namespace tarmac

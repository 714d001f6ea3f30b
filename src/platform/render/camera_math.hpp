#pragma once

#include <array>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>

#include "platform/render/frame.hpp"

namespace tarmac {

// A rectangle of whole pixels, origin bottom left (as the GPU counts them).
struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// The pixels a camera covers. Edges are rounded, not sizes, so cameras that share an edge
// in fractions share it in pixels too; the rect is clipped to the drawable.
PixelRect viewport_pixels(const ViewportRect& rect, glm::ivec2 drawable);

// Left-handed projection for a camera whose viewport is `aspect` wide per unit of height.
// Out-of-range settings are pulled back into range rather than producing a broken matrix.
glm::mat4 projection_matrix(const CameraView& camera, float aspect);

// Where a world point lands in a camera's viewport: pixels from its bottom left, and the
// depth in 0..1 (outside that range it is clipped).
glm::vec3 world_to_viewport(const CameraView& camera, glm::ivec2 viewport_size, glm::vec3 world);

// The six planes of a view's clip volume, from its view-projection matrix (GL's -w..w depth);
// each plane's inside has a.x * x + a.y * y + a.z * z + a.w >= 0.
struct Frustum {
    std::array<glm::vec4, 6> planes{};
};
Frustum frustum_of(const glm::mat4& view_projection);

// Whether a box of a model's own space, placed by `model`, may be seen in the frustum: false
// only when it lies wholly outside one plane (a box near a corner may pass without showing).
bool box_in_frustum(const Frustum& frustum, const glm::mat4& model, glm::vec3 lo, glm::vec3 hi);

} // namespace tarmac

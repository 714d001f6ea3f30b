/*
 * Works out the pixels a camera covers, its projection matrix, and where a world point lands in
 * its viewport. The functions keep no state, and world_to_viewport builds on projection_matrix, so
 * both share the same clamped settings.
 */
#include "platform/render/camera_math.hpp"

#include <algorithm>
#include <cmath>

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/trigonometric.hpp>

namespace tarmac {

PixelRect viewport_pixels(const ViewportRect& rect, glm::ivec2 drawable) {
    const auto edge = [](float fraction, int pixels) {
        return static_cast<int>(
            std::lround(std::clamp(fraction, 0.0f, 1.0f) * static_cast<float>(pixels)));
    };
    // Half of 1001 pixels rounds to 501, so a left half gets 0..501 and a right half 501..1001,
    // with no gap or overlap.
    const int x0 = edge(rect.x, drawable.x), x1 = edge(rect.x + rect.width, drawable.x);
    const int y0 = edge(rect.y, drawable.y), y1 = edge(rect.y + rect.height, drawable.y);
    return {x0, y0, std::max(x1 - x0, 0), std::max(y1 - y0, 0)};
}

glm::mat4 projection_matrix(const CameraView& camera, float aspect) {
    // Written as a negated test so that NaN, as from a 0 by 0 viewport, also falls back to 1.
    if (!(aspect > 0.0f) || !std::isfinite(aspect)) aspect = 1.0f;
    const float near_plane = std::max(camera.near_plane, 0.001f);
    // Keeps far beyond near, since the projection divides by their difference.
    const float far_plane = std::max(camera.far_plane, near_plane * 1.001f + 0.001f);
    if (camera.orthographic) {
        const float h = std::max(std::abs(camera.orthographic_size), 0.001f);
        const float w = h * aspect;
        return glm::orthoLH_NO(-w, w, -h, h, near_plane, far_plane);
    }
    const float fov = std::clamp(camera.field_of_view, 1.0f, 179.0f);
    return glm::perspectiveLH_NO(glm::radians(fov), aspect, near_plane, far_plane);
}

glm::vec3 world_to_viewport(const CameraView& camera, glm::ivec2 viewport_size, glm::vec3 world) {
    const glm::vec2 size(viewport_size);
    const glm::vec4 clip =
        projection_matrix(camera, size.x / size.y) * camera.view * glm::vec4(world, 1.0f);
    // In perspective w is the distance along the view axis; in orthographic views it is 1.
    const glm::vec3 ndc = glm::vec3(clip) / clip.w;
    return {(ndc.x * 0.5f + 0.5f) * size.x, (ndc.y * 0.5f + 0.5f) * size.y, ndc.z * 0.5f + 0.5f};
}

} // namespace tarmac

/*
 * Holds the geometry between a camera's settings and the screen: its pixel rectangle, its
 * projection, where a world point lands, and whether a box can be seen. The functions keep no
 * state. The frustum is read straight from a combined matrix, so it fits perspective and
 * orthographic views alike, and the box test then works in world space.
 */
#include "platform/render/camera_math.hpp"

#include <algorithm>
#include <cmath>

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>
#include <glm/trigonometric.hpp>

namespace tarmac {

PixelRect viewport_pixels(const ViewportRect& rect, glm::ivec2 drawable) {
    const auto edge = [](float fraction, int pixels) {
        return static_cast<int>(
            std::lround(std::clamp(fraction, 0.0f, 1.0f) * static_cast<float>(pixels)));
    };
    // Both ends are rounded separately. On a drawable 101 pixels wide, a left half covers 0 to 51
    // and a right half 51 to 101, with no gap or overlap between them.
    const int x0 = edge(rect.x, drawable.x), x1 = edge(rect.x + rect.width, drawable.x);
    const int y0 = edge(rect.y, drawable.y), y1 = edge(rect.y + rect.height, drawable.y);
    return {x0, y0, std::max(x1 - x0, 0), std::max(y1 - y0, 0)};
}

glm::mat4 projection_matrix(const CameraView& camera, float aspect) {
    // A viewport of zero height gives an infinite or NaN aspect; the negated test catches NaN as
    // well.
    if (!(aspect > 0.0f) || !std::isfinite(aspect)) aspect = 1.0f;
    const float near_plane = std::max(camera.near_plane, 0.001f);
    // Keeps far beyond near, since equal planes would divide by zero in the projection.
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
    const glm::vec3 ndc = glm::vec3(clip) / clip.w;
    return {(ndc.x * 0.5f + 0.5f) * size.x, (ndc.y * 0.5f + 0.5f) * size.y, ndc.z * 0.5f + 0.5f};
}

Frustum frustum_of(const glm::mat4& m) {
    // Rows of the matrix (glm stores columns).
    const auto row = [&](int r) { return glm::vec4(m[0][r], m[1][r], m[2][r], m[3][r]); };
    const glm::vec4 x = row(0), y = row(1), z = row(2), w = row(3);
    Frustum f;
    // A point is inside when -w <= x <= w, and likewise for y and z. Each of these six
    // inequalities, written with the matrix rows, is one plane.
    f.planes = {w + x, w - x, w + y, w - y, w + z, w - z};
    for (glm::vec4& p : f.planes) {
        const float len = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
        // Dividing all four parts by the normal's length makes the plane give distances in world
        // units.
        if (len > 0.0f) p /= len;
    }
    return f;
}

bool box_in_frustum(const Frustum& f, const glm::mat4& model, glm::vec3 lo, glm::vec3 hi) {
    // The box's centre and half size in the world: each world axis's extent is the sum of the
    // model's axes scaled by the half size, taken positive.
    const glm::vec3 c_local = (lo + hi) * 0.5f, h_local = (hi - lo) * 0.5f;
    const glm::vec3 centre = glm::vec3(model * glm::vec4(c_local, 1.0f));
    const glm::mat3 m(model);
    const glm::vec3 half = glm::abs(m[0]) * h_local.x + glm::abs(m[1]) * h_local.y +
                           glm::abs(m[2]) * h_local.z;
    for (const glm::vec4& p : f.planes) {
        const glm::vec3 n(p);
        // How far the box extends from its centre along the plane's normal. With n = (1, 0, 0) and
        // half = (2, 1, 1) the reach is 2: a centre 1.5 behind the plane still passes, one 2.5
        // behind is out.
        const float reach = glm::dot(glm::abs(n), half);
        if (glm::dot(n, centre) + p.w < -reach) return false;
    }
    return true;
}

} // namespace tarmac

/*
 * Checks the step from world to screen: a viewport given in fractions becomes a pixel rectangle,
 * and a camera's view and projection turn a world point into pixels plus depth. The conventions
 * pinned here are x right, y up from the bottom edge, looking along +z, and depth from 0 at the
 * near plane to 1 at the far plane. The last test ties these to the winding of the built-in
 * meshes, which back-face culling depends on.
 */
#include "platform/render/camera_math.hpp"

#include <cmath>

#include <glm/ext/matrix_transform.hpp>
#include <glm/geometric.hpp>
#include <glm/matrix.hpp>
#include <gtest/gtest.h>

#include "platform/render/mesh_data.hpp"

namespace tarmac {
namespace {

TEST(ViewportPixels, RoundsEdgesAndClips) {
    struct Case {
        const char* what;
        ViewportRect rect;
        glm::ivec2 drawable;
        PixelRect expected;
    };
    // Edges are rounded, not sizes, so neighbours share a border: half of 1281 is 640.5, which
    // rounds to 641, giving widths 641 and 640 with no gap or overlap. Clipping comes on top: a
    // rect from -640 to 640 keeps 0 to 640, and one wholly outside or with a negative width ends
    // up zero wide.
    const Case cases[] = {
        {"full screen", {0, 0, 1, 1}, {1280, 720}, {0, 0, 1280, 720}},
        {"minimap top right", {0.75f, 0.7f, 0.25f, 0.3f}, {1280, 720}, {960, 504, 320, 216}},
        {"left half of an odd width", {0, 0, 0.5f, 1}, {1281, 720}, {0, 0, 641, 720}},
        {"right half of an odd width", {0.5f, 0, 0.5f, 1}, {1281, 720}, {641, 0, 640, 720}},
        {"hanging off the left", {-0.5f, 0, 1, 1}, {1280, 720}, {0, 0, 640, 720}},
        {"hanging off the top", {0, 0.5f, 1, 1}, {1280, 720}, {0, 360, 1280, 360}},
        {"negative size", {0.5f, 0.5f, -0.2f, 0.2f}, {1280, 720}, {640, 360, 0, 144}},
        {"off screen", {1.5f, 0, 1, 1}, {1280, 720}, {1280, 0, 0, 720}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(viewport_pixels(c.rect, c.drawable), c.expected);
    }
}

// A camera at `eye` looking along +z (no rotation): its view is the inverse of its placement.
CameraView camera_at(glm::vec3 eye) {
    // The other camera settings keep their defaults; tests change them afterwards where they
    // matter.
    CameraView c;
    c.view = glm::inverse(glm::translate(glm::mat4(1.0f), eye));
    return c;
}

TEST(Projection, PerspectiveLooksAlongPlusZWithXRightAndYUp) {
    const CameraView cam = camera_at({0, 0, -10});
    const glm::ivec2 size{1280, 720};
    const glm::vec3 ahead = world_to_viewport(cam, size, {0, 0, 0});
    EXPECT_NEAR(ahead.x, 640.0f, 1e-3f);
    EXPECT_NEAR(ahead.y, 360.0f, 1e-3f);
    EXPECT_GT(ahead.z, 0.0f);
    EXPECT_LT(ahead.z, 1.0f);
    EXPECT_GT(world_to_viewport(cam, size, {1, 0, 0}).x, 640.0f);
    EXPECT_GT(world_to_viewport(cam, size, {0, 1, 0}).y, 360.0f);
    // Nearer points have smaller depth; a point behind the eye is clipped.
    EXPECT_LT(world_to_viewport(cam, size, {0, 0, -5}).z, ahead.z);
    // Looks at clip space directly: a negative w marks the point as behind the eye, and dividing
    // by it would mirror the point back onto the screen.
    const glm::vec4 behind =
        projection_matrix(cam, 16.0f / 9.0f) * cam.view * glm::vec4(0, 0, -20, 1);
    EXPECT_LT(behind.w, 0.0f);
    // The vertical field of view: a point at half the angle above the axis sits on the top edge.
    const float up = 10.0f * std::tan(glm::radians(cam.field_of_view * 0.5f));
    EXPECT_NEAR(world_to_viewport(cam, size, {0, up, 0}).y, 720.0f, 1e-2f);
}

TEST(Projection, OrthographicSizeIsHalfTheHeight) {
    CameraView cam = camera_at({0, 0, -50});
    cam.orthographic = true;
    cam.orthographic_size = 20.0f;
    // Planes are distances from the eye at z = -50, so they fall at z = -49 and z = 51, with z = 1
    // halfway between them.
    cam.near_plane = 1.0f;
    cam.far_plane = 101.0f;
    const glm::ivec2 size{400, 200}; // aspect 2: half width 40
    EXPECT_NEAR(world_to_viewport(cam, size, {0, 20, 0}).y, 200.0f, 1e-3f);
    EXPECT_NEAR(world_to_viewport(cam, size, {-40, 0, 0}).x, 0.0f, 1e-3f);
    EXPECT_NEAR(world_to_viewport(cam, size, {0, 0, -49}).z, 0.0f, 1e-4f); // near plane
    EXPECT_NEAR(world_to_viewport(cam, size, {0, 0, 51}).z, 1.0f, 1e-4f);  // far plane
    EXPECT_NEAR(world_to_viewport(cam, size, {0, 0, 1}).z, 0.5f, 1e-4f);   // depth is linear
}

TEST(Projection, NonsenseSettingsStillGiveAFiniteMatrix) {
    // Each setting here could cause a division by zero or an inverted range on its own. The
    // aspects add zero, negative and NaN; 1.5 shows that a good aspect alone does not hide the bad
    // settings.
    CameraView cam;
    cam.field_of_view = 0.0f;
    cam.near_plane = 0.0f;
    cam.far_plane = -5.0f;
    for (const bool ortho : {false, true}) {
        cam.orthographic = ortho;
        cam.orthographic_size = 0.0f;
        for (const float aspect : {0.0f, -1.0f, NAN, 1.5f}) {
            const glm::mat4 p = projection_matrix(cam, aspect);
            for (int i = 0; i < 4; ++i)
                for (int j = 0; j < 4; ++j)
                    EXPECT_TRUE(std::isfinite(p[i][j])) << ortho << " " << aspect;
        }
    }
}

// The renderer culls counter-clockwise (on screen) triangles: the faces of our meshes that
// look at the camera must therefore come out clockwise after projection, and those that
// look away counter-clockwise.
TEST(Projection, FacesTowardsTheCameraAreClockwiseOnScreen) {
    const CameraView cam = camera_at({0.3f, 0.8f, -4.0f});
    const glm::ivec2 size{1280, 720};
    // Must stay equal to the position given to camera_at, since the facing test below uses it as
    // the viewer.
    const glm::vec3 eye{0.3f, 0.8f, -4.0f};
    for (const MeshData& m : {make_box(), make_sphere(), make_cylinder()}) {
        int towards = 0, away = 0;
        for (std::size_t t = 0; t < m.triangle_count(); ++t) {
            const glm::vec3 a = m.positions[m.indices[3 * t]],
                            b = m.positions[m.indices[3 * t + 1]],
                            c = m.positions[m.indices[3 * t + 2]];
            // Positive when the cross product of the edges points to the eye's side. Take a =
            // (0,0,0), b = (0,1,0), c = (1,0,0): the product is (0,0,-1) and the eye lies at z =
            // -4, so the result is 4. On screen b is up and c is right, which runs clockwise.
            const float facing = glm::dot(glm::cross(b - a, c - a), eye - a);
            // Near zero the sign is rounding noise, and the projected area is too thin to judge.
            if (std::abs(facing) < 1e-4f) continue; // edge-on
            const glm::vec2 sa(world_to_viewport(cam, size, a)),
                sb(world_to_viewport(cam, size, b)), sc(world_to_viewport(cam, size, c));
            const glm::vec2 e1 = sb - sa, e2 = sc - sa;
            const float signed_area = e1.x * e2.y - e1.y * e2.x; // > 0: counter-clockwise, y up
            if (facing > 0) {
                ++towards;
                EXPECT_LT(signed_area, 0.0f) << "triangle " << t;
            } else {
                ++away;
                EXPECT_GT(signed_area, 0.0f) << "triangle " << t;
            }
        }
        // Without these counts a mesh with no triangles, or with all of them skipped, would pass.
        EXPECT_GT(towards, 0);
        EXPECT_GT(away, 0);
    }
}

} // namespace
} // namespace tarmac

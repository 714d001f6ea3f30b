// The renderer drawing for real into a GLES 3 window, checked pixel by pixel on the read-back.
// Runs under xvfb-run (see this folder's CMakeLists.txt).
#include "platform/render/renderer.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include <glm/ext/matrix_transform.hpp>
#include <glm/common.hpp>
#include <glm/exponential.hpp>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include "platform/core/errors.hpp"
#include "platform/render/camera_math.hpp"
#include "platform/render/gl_window.hpp"

#include "gl_suite.hpp"
#include "support/allocation_counter.hpp"

namespace tarmac {
namespace {

using testing::rgb;

// Checks one pixel channel by channel. The default tolerance of 3/255, about 0.012, leaves room
// for 8-bit rounding and small shader differences. A miss is reported without ending the test, so
// one run can show several wrong pixels.
void expect_colour(const Picture& img, glm::ivec2 p, glm::vec3 expected,
                   float tolerance = 3.0f / 255.0f) {
    const glm::vec3 got = rgb(img, p);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(got[k], expected[k], tolerance)
            << "pixel (" << p.x << ", " << p.y << ") channel " << k << ": got (" << got.r << ", "
            << got.g << ", " << got.b << ") want (" << expected.r << ", " << expected.g << ", "
            << expected.b << ")";
}

// The up vector is fixed at +Y, so the eye must not be straight above or below the target: the
// cross product in lookAtLH would be zero and the matrix NaN. That is why the overhead tests shift
// the eye slightly in z, by -0.01 for example.
CameraView camera_looking(glm::vec3 eye, glm::vec3 target, glm::vec3 clear = {0.3f, 0.5f, 0.8f}) {
    CameraView c;
    c.view = glm::lookAtLH(eye, target, glm::vec3(0, 1, 0));
    c.clear_colour = glm::vec4(clear, 1.0f);
    return c;
}

// Colours are sRGB; light adds up in linear light, with the shaders' gamma of 2.
glm::vec3 linear(glm::vec3 c) {
    // Squaring stands in for the sRGB curve: 0.5 becomes 0.25. It must stay the exact inverse of
    // srgb(), or unlit colours would not survive the round trip.
    return c * c;
}
glm::vec3 srgb(glm::vec3 c) {
    // Negative input is raised to zero first, since its square root would be NaN. There is no
    // upper limit here; a caller whose light can exceed 1 clamps the result itself.
    return glm::sqrt(glm::max(c, glm::vec3(0.0f)));
}

// A light that shows flat colours: all ambient, no sun.
LightSettings flat_light() {
    // With the sun's term at zero and ambient at one, a mesh should show exactly its draw colour,
    // so tests can compare pixels with the colour they passed in.
    LightSettings l;
    l.intensity = 0.0f;
    l.ambient = glm::vec3(1.0f);
    return l;
}

// Fixture for tests that fill a Frame by hand. The window is opened once for the suite and its
// size is kept in a static; each test then renders a frame over the full window, reads it back and
// finds its pixels through on_screen().
class RendererGl : public testing::GlSuite<::testing::Test> {
  protected:
    static void SetUpTestSuite() {
        // The window must be open before its drawable size can be asked for. The tests take their
        // pixel positions from that size, not from a fixed resolution.
        open_window("render_gl_tests");
        size = window->drawable_size();
    }

    Picture draw(const Frame& frame) { return render_and_read(frame, size); }

    // Where a world point shows in the read-back (top row first).
    glm::ivec2 on_screen(const CameraView& cam, glm::vec3 world) const {
        // world_to_viewport() counts pixels up from the viewport's lower edge, while the read-back
        // counts rows down from the top, hence the flip. With a height of 720, vp.y 0 and p.y
        // 100.4, the row is 719 - 100 = 619. The point must be in view; nothing here checks that.
        const PixelRect vp = viewport_pixels(cam.viewport, size);
        const glm::vec3 p = world_to_viewport(cam, {vp.width, vp.height}, world);
        return {vp.x + static_cast<int>(p.x), size.y - 1 - (vp.y + static_cast<int>(p.y))};
    }

    // The layers value is a bit mask matched against a camera's culling mask. The default sets
    // only bit 0, so tests that don't care about layers can leave it out.
    MeshDraw box(glm::mat4 model, glm::vec3 colour, std::uint32_t layers = 1) const {
        return {renderer->primitive(PrimitiveKind::box), model, glm::vec4(colour, 1.0f), layers};
    }

    static inline glm::ivec2 size{0};
};

TEST_F(RendererGl, DrawsALitBoxAndALabel) {
    // The label scan below reads columns up to 559, so a narrower window ends the test here
    // instead of reading past a row.
    ASSERT_GE(size.x, 640);
    Frame f;
    const CameraView cam = camera_looking({1.2f, 2.0f, -4.0f}, {0, 0, 0});
    f.cameras.push_back(cam);
    f.light.direction = {0.5f, -1.0f, 0.7f};
    const glm::vec3 red{0.9f, 0.2f, 0.1f};
    // The scale applies first and the rotation second. The box has side 1.5, so its face centres
    // lie 0.75 from the origin.
    const glm::mat4 model = glm::rotate(glm::mat4(1.0f), glm::radians(30.0f), glm::vec3(0, 1, 0)) *
                            glm::scale(glm::mat4(1.0f), glm::vec3(1.5f));
    f.draws.push_back(box(model, red));
    const glm::vec2 lo{40, 40}, hi{440, 120};
    // The panel reaches 10 pixels beyond the label's rect on each side. Black at 0.35 only darkens
    // the sky, so panel pixels stay below the 0.9 that the scan counts as white.
    f.add_quad({30, 30}, {450, 130}, {0, 0, 0, 0.35f}, 12.0f);
    f.add_text(lo, hi, "Lap 1/3", 56, {1, 1, 1, 1});
    f.add_text({0, 0}, glm::vec2(size) - glm::vec2(40, 30), "128 mph", 40, {1, 0.85f, 0.2f, 1},
               TextAlign::right, TextVAlign::bottom);
    const Picture img = draw(f);

    std::filesystem::create_directories(TARMAC_BINARY_DIR "/screenshots");
    write_png(TARMAC_BINARY_DIR "/screenshots/render_gl_lit_box.png", img);

    // Each face the camera sees has its Lambert shade: ambient plus the sun on its normal.
    const glm::vec3 eye{1.2f, 2.0f, -4.0f};
    // The light's direction is the way the light travels, while Lambert's product needs the way
    // back to the sun, hence the minus.
    const glm::vec3 to_light = -glm::normalize(f.light.direction);
    int faces_seen = 0;
    for (const glm::vec3 n : {glm::vec3(1, 0, 0), glm::vec3(-1, 0, 0), glm::vec3(0, 1, 0),
                              glm::vec3(0, -1, 0), glm::vec3(0, 0, 1), glm::vec3(0, 0, -1)}) {
        // The unit box spans -0.5 to 0.5, so n * 0.5 is a face's centre. It is a point, with w =
        // 1; the normal below is a direction, with w = 0, so a translation would not touch it.
        const glm::vec3 centre = glm::vec3(model * glm::vec4(n * 0.5f, 1.0f));
        const glm::vec3 normal = glm::normalize(glm::vec3(model * glm::vec4(n, 0.0f)));
        // A face turned away from the eye has no pixel to check. Here +x, +y and -z pass: for +x
        // the product is about 1.04 + 2.0 - 0.75 = 2.29, while for -x it is negative.
        if (glm::dot(normal, eye - centre) <= 0.0f) continue;
        ++faces_seen;
        // The clamp matters in this scene: the +x face is turned just away from the sun, with a
        // product of about -0.06, so it must show ambient light alone and not something darker.
        const glm::vec3 sun = linear(f.light.colour) * f.light.intensity *
                              std::max(glm::dot(normal, to_light), 0.0f);
        SCOPED_TRACE(::testing::Message() << "face " << n.x << "," << n.y << "," << n.z);
        const glm::vec3 lit = linear(red) * (linear(f.light.ambient) + sun);
        // The sum is converted back to sRGB and then capped at 1, because a colour buffer cannot
        // hold a brighter value.
        expect_colour(img, on_screen(cam, centre), glm::min(srgb(lit), glm::vec3(1.0f)),
                      4.0f / 255.0f);
    }
    // Without this count, a mistake in the facing test could skip all six faces and the loop would
    // pass having checked nothing.
    EXPECT_EQ(faces_seen, 3);
    expect_colour(img, {size.x / 2, 5}, {0.3f, 0.5f, 0.8f}); // sky above the box

    // The label's white pixels are all inside its rect, and there are plenty of them.
    int inside = 0, outside = 0;
    // The scan goes past the label's rect to the right and below so that stray glyph pixels are
    // found as well. It stops at 560 by 200, well inside the smallest window accepted above.
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 560; ++x) {
            const glm::vec3 c = rgb(img, {x, y});
            if (c.r < 0.9f || c.g < 0.9f || c.b < 0.9f) continue;
            // One pixel of slack on each side allows for anti-aliased edges and for rounding the
            // glyph positions to pixels.
            const bool in = x >= lo.x - 1 && x <= hi.x + 1 && y >= lo.y - 1 && y <= hi.y + 1;
            (in ? inside : outside) += 1;
        }
    EXPECT_GT(inside, 400);
    EXPECT_EQ(outside, 0);
    EXPECT_EQ(renderer->stats().ui_batches, 1); // text sizes share one glyph page
}

TEST_F(RendererGl, ReadBackIsTopRowFirst) {
    Frame f;
    CameraView cam;
    // Viewports are fractions of the window measured from the bottom left, so this quarter must
    // appear in the last rows of the read-back. A picture returned upside down would put the green
    // in row 5 instead.
    cam.viewport = {0, 0, 0.5f, 0.5f}; // bottom left
    cam.clear_colour = {0, 1, 0, 1};
    f.cameras.push_back(cam);
    const Picture img = draw(f);
    // The size is asserted first because the pixel positions below are computed from the window's
    // size, not the picture's.
    ASSERT_EQ(img.width, size.x);
    ASSERT_EQ(img.height, size.y);
    expect_colour(img, {5, size.y - 5}, {0, 1, 0});
    expect_colour(img, {5, 5}, {0, 0, 0});
    // Right of the viewport but level with it: black here shows that the clear is limited in
    // width, as the pixel at (5, 5) shows for height.
    expect_colour(img, {size.x - 5, size.y - 5}, {0, 0, 0});
}

TEST_F(RendererGl, CamerasDrawInDepthOrderIntoTheirViewports) {
    struct Case {
        const char* what;
        float main_depth, minimap_depth;
        glm::vec3 corner;
    };
    // A higher depth draws later. In the first case the minimap, at 1, covers the corner and
    // leaves it green; in the second the main view, at 1, clears over it and leaves it red.
    const Case cases[] = {{"minimap after the main view", 0, 1, {0, 1, 0}},
                          {"minimap first, then painted over", 1, 0, {1, 0, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Frame f;
        CameraView minimap;
        // Covers the right quarter and the top 30 percent, because y runs upward from 0.7 to 1.0.
        minimap.viewport = {0.75f, 0.7f, 0.25f, 0.3f};
        minimap.clear_colour = {0, 1, 0, 1};
        minimap.depth = c.minimap_depth;
        CameraView main;
        main.clear_colour = {1, 0, 0, 1};
        main.depth = c.main_depth;
        // The minimap comes first in the list in both cases, so the first case passes only if
        // cameras are ordered by depth and not by their place in the list.
        f.cameras = {minimap, main};
        const Picture img = draw(f);
        expect_colour(img, {size.x - 10, 10}, c.corner);
        expect_colour(img, {size.x / 2, size.y / 2}, {1, 0, 0});
        // Under the minimap and in the same columns: its clear must not run down past the lower
        // edge of its viewport.
        expect_colour(img, {size.x - 10, size.y / 2}, {1, 0, 0});
        EXPECT_EQ(renderer->stats().cameras, 2);
    }
}

TEST_F(RendererGl, DepthOnlyCamerasAndCullingMasks) {
    Frame f;
    f.light = flat_light();
    CameraView world = camera_looking({0, 0, -6}, {0, 0, 0}, {0, 0, 1});
    world.culling_mask = 1;
    // The overlay copies the world camera's view, so a point projected through the world camera is
    // also the right pixel for what the overlay draws.
    CameraView overlay = world;
    overlay.depth = 1;
    overlay.clear = ClearMode::depth_only;
    // A draw shows when its layers and the mask share a bit. Mask 1 takes the left box and mask 2
    // the right one, while layer 4 matches neither camera.
    overlay.culling_mask = 2;
    f.cameras = {world, overlay};
    const glm::mat4 left = glm::translate(glm::mat4(1.0f), {-2, 0, 0});
    const glm::mat4 right = glm::translate(glm::mat4(1.0f), {2, 0, 0});
    f.draws.push_back(box(left, {1, 1, 0}, 1));            // the world camera only
    f.draws.push_back(box(right, {0, 1, 1}, 2));           // the overlay only
    f.draws.push_back(box(glm::mat4(1.0f), {1, 0, 1}, 4)); // nobody
    const Picture img = draw(f);
    // The sampled points are the centres of the front faces: the boxes reach from -0.5 to 0.5 in z
    // and the camera looks from z = -6.
    expect_colour(img, on_screen(world, {-2, 0, -0.5f}), {1, 1, 0}); // kept by the depth-only clear
    expect_colour(img, on_screen(world, {2, 0, -0.5f}), {0, 1, 1});
    expect_colour(img, on_screen(world, {0, 0, -0.5f}), {0, 0, 1});
    // Three draws and two cameras could give six instances; after culling, each camera is left
    // with one.
    EXPECT_EQ(renderer->stats().mesh_instances, 2);
}

TEST_F(RendererGl, MirroredModelsShowTheirOutside) {
    Frame f;
    const CameraView cam = camera_looking({0, 0, -6}, {0, 0, 0});
    f.cameras.push_back(cam);
    f.light.direction = {0.2f, -0.3f, 1.0f}; // from behind the camera: front faces bright
    f.draws.push_back(box(glm::translate(glm::mat4(1.0f), {-1.5f, 0, 0}), {0.8f, 0.8f, 0.8f}));
    // A scale of -1 in x reverses the winding of the triangles as seen on screen. Unless culling
    // takes that into account, the front faces vanish and the inside of the far face shows
    // through.
    f.draws.push_back(box(glm::scale(glm::translate(glm::mat4(1.0f), {1.5f, 0, 0}), {-1, 1, 1}),
                          {0.8f, 0.8f, 0.8f}));
    const Picture img = draw(f);
    const glm::vec3 plain = rgb(img, on_screen(cam, {-1.5f, 0, -0.5f}));
    // The sun is directional and the mirroring in x leaves a normal along z unchanged, so both
    // front faces must have the same shade wherever they stand.
    expect_colour(img, on_screen(cam, {1.5f, 0, -0.5f}), plain);
    EXPECT_GT(plain.r, 0.6f); // lit from the front, not the inside of the far face
    // Both boxes use one mesh and one camera, yet the mirrored one needs the opposite winding and
    // so cannot share a batch with the plain one.
    EXPECT_EQ(renderer->stats().mesh_batches, 2);
}

TEST_F(RendererGl, FogFadesDistantMeshesUnlessTheCameraOptsOut) {
    const glm::vec3 fog{0.7f, 0.75f, 0.8f}, colour{0.2f, 0.6f, 0.2f};
    struct Case {
        const char* what;
        FogMode mode;
        float distance;
        bool camera_fog;
        // The share of fog in the final colour: 0 leaves the wall's own colour and 1 shows only
        // the fog's.
        float fog_amount;
    };
    // With the fog running from 5 to 25, distance 15 gives (15 - 5) / 20 = 0.5, while 4 and 40
    // clamp to 0 and 1. The exponential case is 1 - exp(-1), about 0.63.
    const Case cases[] = {
        {"linear, nearer than the start", FogMode::linear, 4.0f, true, 0.0f},
        {"linear, past the end", FogMode::linear, 40.0f, true, 1.0f},
        {"linear, half way", FogMode::linear, 15.0f, true, 0.5f},
        {"exponential", FogMode::exponential, 20.0f, true, 1.0f - std::exp(-0.05f * 20.0f)},
        {"camera without fog", FogMode::linear, 40.0f, false, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Frame f;
        f.light = flat_light();
        f.light.fog = c.mode;
        f.light.fog_colour = fog;
        f.light.fog_start = 5.0f;
        f.light.fog_end = 25.0f;
        f.light.fog_density = 0.05f;
        CameraView cam = camera_looking({0, 0, 0}, {0, 0, 1});
        cam.fog = c.camera_fog;
        f.cameras.push_back(cam);
        // A wall facing the camera at exactly the distance, so every pixel's fog is the same
        // where it crosses the view axis.
        const glm::mat4 wall =
            glm::scale(glm::translate(glm::mat4(1.0f), {0, 0, c.distance + 0.05f}),
                       glm::vec3(c.distance, c.distance, 0.1f));
        // The wall is 0.1 thick and its centre is 0.05 beyond the distance, so its near face lies
        // exactly on it: for 15 the centre is at 15.05 and the face at 15.0.
        f.draws.push_back(box(wall, colour));
        const Picture img = draw(f);
        // Fog is mixed in linear light. Half way, red goes from 0.04 and 0.49 to 0.265, which is
        // 0.515 in sRGB; mixing the sRGB values directly would give 0.45 and fail.
        expect_colour(img, {size.x / 2, size.y / 2},
                      srgb(glm::mix(linear(colour), linear(fog), c.fog_amount)), 5.0f / 255.0f);
    }
}

TEST_F(RendererGl, BlobShadowDarkensTheGroundUnderIt) {
    Frame f;
    f.light = flat_light();
    const CameraView cam = camera_looking({0, 12, -0.01f}, {0, 0, 0});
    f.cameras.push_back(cam);
    const glm::vec3 ground{0.5f, 0.6f, 0.4f};
    f.draws.push_back(
        {renderer->primitive(PrimitiveKind::plane), glm::mat4(1.0f), glm::vec4(ground, 1)});
    // The sizes 1 and 2 act as half lengths in x and z before the turn. After 90 degrees the
    // shadow reaches 2 along x and 1 along z.
    f.shadows.push_back(flat_blob_shadow({0, 0, 0}, {1.0f, 2.0f}, glm::radians(90.0f), 0.6f));
    const Picture img = draw(f);
    const glm::vec3 centre = rgb(img, on_screen(cam, {0, 0, 0}));
    // Opacity 0.6 leaves 0.4 of the ground's stored sRGB value: 0.6 * 0.4 = 0.24. Darkening in
    // linear light would give about 0.38 instead.
    EXPECT_NEAR(centre.g, ground.g * 0.4f, 4.0f / 255.0f); // full opacity at the middle
    // Turned a quarter: long across x now, short along z.
    EXPECT_LT(rgb(img, on_screen(cam, {1.6f, 0, 0})).g, ground.g - 0.02f);
    // The point at 1.6 lies beyond the short half length of 1 but within the long one of 2, so the
    // two samples together tell the turned shadow from an unturned one.
    expect_colour(img, on_screen(cam, {0, 0, 1.6f}), ground);
    expect_colour(img, on_screen(cam, {3.5f, 0, 3.5f}), ground);
    EXPECT_EQ(renderer->stats().shadows, 1);
}

TEST_F(RendererGl, DrawsAreBatchedByMeshAndStaleHandlesSkipped) {
    Frame f;
    f.cameras = {camera_looking({0, 10, -30}, {0, 0, 0}), camera_looking({0, 50, 0.1f}, {0, 0, 0})};
    f.cameras[1].viewport = {0.7f, 0.7f, 0.3f, 0.3f};
    f.cameras[1].depth = 1;
    // Boxes and spheres alternate in the list, so draws must be gathered by mesh to reach the
    // batch count below; joining only neighbours would give 80 batches per camera.
    for (int i = 0; i < 40; ++i) {
        const glm::mat4 m =
            glm::translate(glm::mat4(1.0f), {float(i % 8) * 2 - 8, 0, float(i / 8) * 2 - 4});
        f.draws.push_back(box(m, {1, 0, 0}));
        f.draws.push_back({renderer->primitive(PrimitiveKind::sphere), m, glm::vec4(0, 0, 1, 1)});
    }
    draw(f);
    EXPECT_EQ(renderer->stats().mesh_batches, 4); // two meshes, two cameras
    // 40 boxes and 40 spheres, drawn by both cameras: 80 * 2 = 160. Nothing is dropped for being
    // out of view.
    EXPECT_EQ(renderer->stats().mesh_instances, 160);

    MeshData tri;
    tri.positions = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}};
    tri.normals.assign(3, {0, 0, -1});
    tri.indices = {0, 1, 2};
    const MeshHandle gone = renderer->upload_mesh(tri);
    renderer->release_mesh(gone);
    EXPECT_FALSE(renderer->alive(gone));
    const MeshHandle reused = renderer->upload_mesh(tri); // may take the same slot
    EXPECT_TRUE(renderer->alive(reused));
    // A new mesh in the old slot must not bring the old handle back to life, or a stale draw would
    // quietly show the wrong mesh.
    EXPECT_FALSE(renderer->alive(gone));
    f.draws.push_back({gone, glm::mat4(1.0f), glm::vec4(1)});
    f.draws.push_back({MeshHandle{}, glm::mat4(1.0f), glm::vec4(1)});
    draw(f);
    // The released handle and the empty one count once each, although two cameras draw the frame.
    // The instance count below stays at 160, so the valid draws are not disturbed.
    EXPECT_EQ(renderer->stats().skipped_draws, 2);
    EXPECT_EQ(renderer->stats().mesh_instances, 160);
    renderer->release_mesh(reused);

    renderer->release_mesh(renderer->primitive(PrimitiveKind::box)); // refused: shared
    EXPECT_TRUE(renderer->alive(renderer->primitive(PrimitiveKind::box)));
}

TEST_F(RendererGl, GeneratedMeshesCarryTheirVertexColours) {
    // A strip of road: two triangles facing up, one grey, one marked white.
    MeshData road;
    // The vertices come in pairs at x = -2, 0 and 2. The pair at x = 0 belongs to both halves, so
    // the grey runs into the white without a seam.
    road.positions = {{-2, 0, -2}, {-2, 0, 2}, {0, 0, -2}, {0, 0, 2}, {2, 0, -2}, {2, 0, 2}};
    road.normals.assign(6, {0, 1, 0});
    road.colours = {{0.3f, 0.3f, 0.3f, 1}, {0.3f, 0.3f, 0.3f, 1}, {0.3f, 0.3f, 0.3f, 1},
                    {0.3f, 0.3f, 0.3f, 1}, {1, 1, 1, 1},          {1, 1, 1, 1}};
    // Each triangle is wound so that the cross product of its edges points to +Y, in line with the
    // normals; the other order would be culled from above.
    road.indices = {0, 1, 2, 2, 1, 3, 2, 3, 4, 4, 3, 5};
    const MeshHandle h = renderer->upload_mesh(road);
    Frame f;
    f.light = flat_light();
    const CameraView cam = camera_looking({0, 8, -0.01f}, {0, 0, 0});
    f.cameras.push_back(cam);
    f.draws.push_back({h, glm::mat4(1.0f), glm::vec4(1, 0.5f, 1, 1)}); // tint halves green
    const Picture img = draw(f);
    // The tint multiplies the vertex colour, so green is 0.3 * 0.5 = 0.15 while red and blue stay
    // at 0.3.
    expect_colour(img, on_screen(cam, {-1.5f, 0, 0.5f}), {0.3f, 0.15f, 0.3f});
    // The second pair blends grey into white across the strip.
    const glm::vec3 mid = rgb(img, on_screen(cam, {1.0f, 0, 0}));
    // x = 1 is half way between the grey pair and the white one: (0.3 + 1) / 2 = 0.65, and half of
    // that for the tinted green. The stored sRGB values are what is interpolated; in linear light
    // red would be about 0.74.
    EXPECT_NEAR(mid.r, 0.65f, 0.03f);
    EXPECT_NEAR(mid.g, 0.325f, 0.03f);
    renderer->release_mesh(h);

    MeshData bad = road;
    // Thirteen indices do not make whole triangles, so the upload has to refuse the mesh with an
    // exception.
    bad.indices.push_back(0);
    EXPECT_THROW(renderer->upload_mesh(bad), ConfigError);
}

TEST_F(RendererGl, RoundedQuadsAndLabelsSitInTheirRects) {
    Frame f;
    f.add_quad({100, 100}, {400, 200}, {1, 0.5f, 0, 1}, 40.0f);
    const Picture quad = draw(f);
    // The corner arc has its centre at (140, 140) and radius 40. This pixel is about 52 away from
    // it, outside the shape though inside the rect.
    expect_colour(quad, {103, 103}, {0, 0, 0}); // the cut corner
    expect_colour(quad, {250, 150}, {1, 0.5f, 0});
    expect_colour(quad, {102, 150}, {1, 0.5f, 0}); // the straight edge is not cut
    expect_colour(quad, {250, 98}, {0, 0, 0});

    const glm::vec2 lo{300, 250}, hi{900, 400};
    for (const auto& [h, v] : {std::pair{TextAlign::center, TextVAlign::middle},
                               std::pair{TextAlign::right, TextVAlign::bottom},
                               std::pair{TextAlign::left, TextVAlign::top}}) {
        SCOPED_TRACE(::testing::Message() << "align " << int(h) << " valign " << int(v));
        Frame t;
        t.add_text(lo, hi, "Garage \xE2\x80\x94 Best 1:02", 44, {1, 1, 1, 1}, h, v);
        const Picture img = draw(t);
        // The bounds start inverted, low at the window's size and high at -1, so the first ink
        // pixel sets both. If no ink is found the high bound stays at -1, which the assertion
        // after the loop catches.
        glm::ivec2 ink_lo(size), ink_hi(-1);
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x)
                if (rgb(img, {x, y}).r > 0.25f) {
                    ink_lo = glm::min(ink_lo, {x, y});
                    ink_hi = glm::max(ink_hi, {x, y});
                }
        ASSERT_GE(ink_hi.x, 0) << "nothing drawn";
        EXPECT_GE(ink_lo.x, lo.x - 1);
        EXPECT_LE(ink_hi.x, hi.x + 1);
        EXPECT_GE(ink_lo.y, lo.y - 1);
        EXPECT_LE(ink_hi.y, hi.y + 1);
        // Measuring must agree with drawing for the same string and size. The escaped bytes are
        // one dash in UTF-8, so counting bytes as glyphs would make the width too large.
        const glm::vec2 measured = renderer->measure_text("Garage \xE2\x80\x94 Best 1:02", 44);
        EXPECT_NEAR(float(ink_hi.x - ink_lo.x), measured.x, 8.0f);
        // Within the side bearings of the first and last letters.
        if (h == TextAlign::center) {
            EXPECT_NEAR(float(ink_lo.x + ink_hi.x) / 2, (lo.x + hi.x) / 2, 4.0f);
        }
        if (h == TextAlign::right) {
            EXPECT_NEAR(float(ink_hi.x), hi.x, 7.0f);
        }
        if (h == TextAlign::left) {
            EXPECT_NEAR(float(ink_lo.x), lo.x, 7.0f);
        }
    }
}

// A ring keeps only its band; a turned bar lies where its turn puts it, rounded ends and all.
TEST_F(RendererGl, RingsAndTurnedQuads) {
    Frame f;
    // A radius of half the side makes the square a circle around (200, 200), and the last argument
    // keeps a band 10 wide: distances from 90 to 100. The samples at 95 are inside it, the one at
    // 85 is in the hole.
    f.add_quad({100, 100}, {300, 300}, {1, 1, 1, 1}, 100.0f, 10.0f);
    f.add_quad({600, 100}, {620, 300}, {1, 0, 0, 1}, 10.0f);
    // This changes the quad added last, so it must directly follow that add_quad. The pivot is the
    // middle of the bar's lower end; the quarter turn moves the bar to x 410 to 610 and y 290 to
    // 310.
    f.ui.back().turn = UiTurn::about({610, 300}, 90.0f); // a needle laid down to the left
    const Picture img = draw(f);
    expect_colour(img, {200, 200}, {0, 0, 0}); // the hole
    expect_colour(img, {200, 105}, {1, 1, 1}); // the band, top and left
    expect_colour(img, {105, 200}, {1, 1, 1});
    expect_colour(img, {200, 115}, {0, 0, 0}); // just inside it
    expect_colour(img, {110, 110}, {0, 0, 0}); // round: the square's corner stays empty
    expect_colour(img, {450, 300}, {1, 0, 0}); // the turned bar, pointing left from its pivot
    expect_colour(img, {610, 200}, {0, 0, 0}); // and no longer upright
}

// The icons of buttons are in the font: each draws ink, none falls back to '?'.
TEST_F(RendererGl, ButtonIconsDrawFromTheFont) {
    // The reference picture uses the same rect, size and alignment as the icons below, so an icon
    // that fell back to the question mark would match it pixel for pixel.
    const Picture question = [&] {
        Frame f;
        f.add_text({0, 0}, {200, 100}, "?", 64, {1, 1, 1, 1}, TextAlign::center, TextVAlign::middle);
        return draw(f);
    }();
    for (const char* icon : {"\u25B6", "\u25C0", "\u2016", "\u25B2", "\u25BC", "\u2713",
                             "\u2715", "\u266A", "\u21BB"}) {
        SCOPED_TRACE(icon);
        Frame f;
        f.add_text({0, 0}, {200, 100}, icon, 64, {1, 1, 1, 1}, TextAlign::center,
                   TextVAlign::middle);
        const Picture img = draw(f);
        int ink = 0, differs = 0;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 200; ++x) {
                ink += rgb(img, {x, y}).r > 0.5f;
                // The comparison binds before the +=, so each pixel adds 0 or 1. Ink alone would
                // not be enough, because the fallback glyph leaves ink too.
                differs += std::abs(rgb(img, {x, y}).r - rgb(question, {x, y}).r) > 0.5f;
            }
        EXPECT_GT(ink, 100);
        EXPECT_GT(differs, 100);
    }
}

TEST_F(RendererGl, UiIsOneBatchWhateverTheTextSizes) {
    Frame f;
    f.add_quad({0, 0}, {100, 100}, {1, 1, 1, 1});
    f.add_text({0, 0}, {300, 50}, "Play", 24, {0, 0, 0, 1});
    f.add_quad({0, 100}, {100, 200}, {1, 1, 1, 1}, 10);
    f.add_text({0, 100}, {300, 150}, "Garage", 24, {0, 0, 0, 1});
    draw(f);
    EXPECT_EQ(renderer->stats().ui_batches, 1);
    // Four letters in the first label and six in the second; the quads add no glyphs.
    EXPECT_EQ(renderer->stats().glyphs, 10);
    f.add_text({0, 200}, {300, 260}, "Shop", 40, {0, 0, 0, 1});
    f.add_quad({0, 300}, {100, 400}, {1, 1, 1, 1});
    f.add_text({0, 300}, {300, 350}, "Quit", 24, {0, 0, 0, 1});
    // Six lines, each starting at 8 times its size: 96, 192, up to 576. They are 96 apart and 90
    // high, so no line reaches into the next one's rows.
    for (int px = 12; px <= 72; px += 12)
        f.add_text({400, float(px) * 8}, {1200, float(px) * 8 + 90}, "Lap 2/3 1:07",
                   float(px), {1, 1, 1, 1});
    const Picture all = draw(f);
    EXPECT_EQ(renderer->stats().ui_batches, 1);
    // The distinct sizes here are 12, 24, 36, 40, 48, 60 and 72. More is accepted, since other
    // sizes may have been baked earlier.
    EXPECT_GE(renderer->stats().atlases, 7);
    // Each line's glyphs are its own size's, from wherever its atlas sits in the page: the
    // same ink as the line drawn alone.
    for (int px = 12; px <= 72; px += 12) {
        SCOPED_TRACE(px);
        Frame alone;
        alone.add_text({400, float(px) * 8}, {1200, float(px) * 8 + 90}, "Lap 2/3 1:07",
                       float(px), {1, 1, 1, 1});
        const Picture one = draw(alone);
        int differ = 0, ink = 0;
        // Only the line's own rows and the columns from 400 are compared, clear of the quads and
        // short labels on the left. For size 72 this reads down to row 665 and across to column
        // 1199, so the window must be at least that large.
        for (int y = px * 8; y < px * 8 + 90; ++y)
            for (int x = 400; x < 1200; ++x) {
                ink += rgb(one, {x, y}).r > 0.5f;
                differ += std::abs(rgb(one, {x, y}).r - rgb(all, {x, y}).r) > 0.1f;
            }
        EXPECT_GT(ink, px * 10);
        // Allows 2 percent of the ink plus two pixels to differ: with 1000 ink pixels, fewer than
        // 22. Glyphs taken from another size's atlas would go far over that.
        EXPECT_LT(differ, ink / 50 + 2);
    }
}

// The frame a race sends: ~200 meshes, ~30 labels, shadows, a minimap.
void fill_race_frame(Frame& f, const Renderer& r, int frame_number) {
    // Clearing and refilling the same Frame lets its storage be used again, which the allocation
    // test below depends on. The frame number moves the meshes and changes the label text, so
    // successive frames differ in content but not in counts.
    f.clear();
    CameraView chase;
    chase.view = glm::lookAtLH(glm::vec3(0, 6, -14), glm::vec3(0, 0, 10), glm::vec3(0, 1, 0));
    CameraView minimap;
    // This camera looks straight down, so +Y cannot serve as up; +Z is used instead and points to
    // the top of the minimap.
    minimap.view = glm::lookAtLH(glm::vec3(0, 80, 0), glm::vec3(0, 0, 0), glm::vec3(0, 0, 1));
    minimap.orthographic = true;
    minimap.orthographic_size = 60;
    minimap.viewport = {0.75f, 0.65f, 0.23f, 0.33f};
    minimap.depth = 1;
    minimap.clear = ClearMode::depth_only;
    f.cameras = {chase, minimap};
    f.light.fog = FogMode::linear;
    const PrimitiveKind kinds[] = {PrimitiveKind::box, PrimitiveKind::cylinder,
                                   PrimitiveKind::sphere};
    f.draws.push_back({r.primitive(PrimitiveKind::plane),
                       glm::scale(glm::mat4(1.0f), glm::vec3(20, 1, 20)),
                       glm::vec4(0.3f, 0.5f, 0.3f, 1)});
    // With the ground plane this makes 200 draws on a ring of radius 40. Neighbours never share a
    // mesh, as i % 3 steps through the kinds. The red channel ends at 0.2 + 0.004 * 198 = 0.992,
    // still below 1.
    for (int i = 0; i < 199; ++i) {
        const float a = float(i) * 0.2f + float(frame_number) * 0.01f;
        const glm::mat4 m =
            glm::translate(glm::mat4(1.0f), {std::sin(a) * 40, 0.5f, std::cos(a) * 40 + 20});
        f.draws.push_back(
            {r.primitive(kinds[i % 3]), m, glm::vec4(0.2f + 0.004f * float(i), 0.4f, 0.8f, 1)});
    }
    for (int i = 0; i < 6; ++i)
        f.shadows.push_back(
            flat_blob_shadow({float(i) * 3 - 8, 0, 5}, {1, 2}, 0.1f * float(i), 0.5f));
    // A stack buffer keeps the formatting itself off the heap. The longest text, such as "Lap 3
    // 8:29", needs 11 characters and the terminator.
    char text[32];
    for (int i = 0; i < 30; ++i) {
        const glm::vec2 at{20.0f + float(i % 5) * 250.0f, 20.0f + float(i / 5) * 110.0f};
        f.add_quad(at, at + glm::vec2(230, 90), {0, 0, 0, 0.4f}, 14);
        std::snprintf(text, sizeof text, "Lap %d  %d:%02d", i % 3 + 1, frame_number % 9, i);
        // Odd labels use 28 and even ones 36, so the text size changes at each label. That is the
        // hardest order for keeping the UI in one batch.
        f.add_text(at, at + glm::vec2(230, 90), text, i % 2 ? 28.0f : 36.0f, {1, 1, 1, 1},
                   TextAlign::center, TextVAlign::middle);
    }
}

TEST_F(RendererGl, ASteadyRaceFrameAllocatesNothing) {
    Frame f;
    for (int i = 0; i < 3; ++i) { // the first frames grow the buffers and bake the atlases
        fill_race_frame(f, *renderer, i);
        renderer->render(f, size);
    }
    // Filling the frame is counted along with rendering it. The count is taken again before the
    // first EXPECT, so the checks add nothing to it.
    const long before = testing::new_allocations();
    fill_race_frame(f, *renderer, 3);
    renderer->render(f, size);
    const long during = testing::new_allocations() - before;
    EXPECT_EQ(during, 0);
    EXPECT_EQ(renderer->stats().gl_error, 0u);
    // Plane, box, cylinder and sphere, once for each camera.
    EXPECT_EQ(renderer->stats().mesh_batches, 8); // four meshes, two cameras
    EXPECT_EQ(renderer->stats().ui_batches, 1);   // though the sizes alternate label by label
    Picture img;
    // The read-back comes after the measured part, because the picture needs memory of its own,
    // and before the swap, after which the back buffer's contents are undefined.
    renderer->read_pixels(img, size);
    write_png(TARMAC_BINARY_DIR "/screenshots/render_gl_race_frame.png", img);
    window->swap();
}

} // namespace
} // namespace tarmac

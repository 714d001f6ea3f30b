// A scene file drawn end to end: components -> SceneView -> Renderer -> pixels.
#include "platform/render/scene_view.hpp"

#include <filesystem>
#include <memory>
#include <set>

#include <gtest/gtest.h>

#include "platform/render/camera_math.hpp"
#include "platform/render/gl_window.hpp"
#include "platform/render/register_components.hpp"
#include "platform/render/renderer.hpp"
#include "platform/ui/register_components.hpp"
#include "platform/ui/widgets.hpp"
#include "support/engine_fixture.hpp"

#include "gl_suite.hpp"
#include "support/allocation_counter.hpp"

namespace tarmac {
namespace {

// A car on a road at dusk, its minimap, and the race HUD.
constexpr const char* race_scene = R"({"objects": [
  {"name": "Sun", "rotation": [50, -30, 0], "components": [
    {"type": "DirectionalLight", "fog": "linear", "fogStart": 30, "fogEnd": 140, "fogColor": [0.62, 0.7, 0.82, 1]}]},
  {"name": "Chase camera", "position": [0, 3.2, -7.5], "rotation": [14, 0, 0], "components": [
    {"type": "Camera", "backgroundColor": [0.62, 0.7, 0.82, 1]}]},
  {"name": "Minimap", "position": [0, 60, 20], "rotation": [90, 0, 0], "components": [
    {"type": "Camera", "orthographic": true, "orthographicSize": 40, "viewportRect": [0.76, 0.6, 0.22, 0.36],
     "depth": 1, "backgroundColor": [0.08, 0.1, 0.13, 1]}]},
  {"name": "Ground", "scale": [30, 1, 30], "components": [{"type": "MeshRenderer", "mesh": "plane", "color": [0.32, 0.55, 0.3, 1]}]},
  {"name": "Road", "position": [0, 0.01, 60], "scale": [8, 0.02, 140], "components": [{"type": "MeshRenderer", "color": [0.26, 0.26, 0.28, 1]}]},
  {"name": "Pole L", "position": [-6, 1.5, 12], "scale": [0.3, 1.5, 0.3], "components": [{"type": "MeshRenderer", "mesh": "cylinder", "color": [0.9, 0.9, 0.9, 1]}]},
  {"name": "Pole R", "position": [6, 1.5, 12], "scale": [0.3, 1.5, 0.3], "components": [{"type": "MeshRenderer", "mesh": "cylinder", "color": [0.9, 0.9, 0.9, 1]}]},
  {"name": "Tree", "position": [-9, 2, 40], "scale": [4, 4, 4], "components": [{"type": "MeshRenderer", "mesh": "sphere", "color": [0.15, 0.45, 0.2, 1]}]},
  {"name": "Far tree", "position": [10, 2, 110], "scale": [4, 4, 4], "components": [{"type": "MeshRenderer", "mesh": "sphere", "color": [0.15, 0.45, 0.2, 1]}]},
  {"name": "Car", "position": [0, 0.35, 0], "children": [
    {"name": "Body", "position": [0, 0.35, 0], "scale": [1.8, 0.6, 4], "components": [
      {"type": "MeshRenderer", "color": [0.85, 0.12, 0.1, 1], "blobShadow": true, "shadowDrop": 0.35}]},
    {"name": "Cabin", "position": [0, 0.85, -0.3], "scale": [1.5, 0.5, 2], "components": [
      {"type": "MeshRenderer", "color": [0.2, 0.25, 0.3, 1]}]},
    {"name": "Wheel FL", "position": [-0.95, 0, 1.3], "rotation": [0, 0, 90], "scale": [0.7, 0.15, 0.7], "components": [{"type": "MeshRenderer", "mesh": "cylinder", "color": [0.1, 0.1, 0.1, 1]}]},
    {"name": "Wheel FR", "position": [0.95, 0, 1.3], "rotation": [0, 0, 90], "scale": [0.7, 0.15, 0.7], "components": [{"type": "MeshRenderer", "mesh": "cylinder", "color": [0.1, 0.1, 0.1, 1]}]},
    {"name": "Wheel RL", "position": [-0.95, 0, -1.3], "rotation": [0, 0, 90], "scale": [0.7, 0.15, 0.7], "components": [{"type": "MeshRenderer", "mesh": "cylinder", "color": [0.1, 0.1, 0.1, 1]}]},
    {"name": "Wheel RR", "position": [0.95, 0, -1.3], "rotation": [0, 0, 90], "scale": [0.7, 0.15, 0.7], "components": [{"type": "MeshRenderer", "mesh": "cylinder", "color": [0.1, 0.1, 0.1, 1]}]}]},
  {"name": "Lap panel", "components": [
    {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "position": [20, 20], "size": [260, 80]},
    {"type": "Image", "color": [0, 0, 0, 0.45], "raycastTarget": false}],
   "children": [{"name": "Lap", "components": [
    {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "size": [-30, 0]},
    {"type": "Label", "text": "Lap 1/3", "fontSize": 44, "align": "left", "color": [1, 1, 1, 1]}]}]},
  {"name": "Speed", "components": [
    {"type": "UiRect", "anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1], "position": [-30, -20], "size": [320, 90]},
    {"type": "Label", "text": "128 mph", "fontSize": 64, "align": "right", "color": [1, 0.85, 0.1, 1]}]},
  {"name": "Pause", "components": [
    {"type": "UiRect", "anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "pivot": [0.5, 0], "position": [0, 20], "size": [150, 64]},
    {"type": "Image", "color": [0.16, 0.42, 0.86, 1]}, {"type": "Button"}],
   "children": [{"name": "Pause label", "components": [
    {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]},
    {"type": "Label", "text": "Pause", "fontSize": 30}]}]}
]})";

using testing::rgb;

// Fixture that gives each test an engine with the race scene loaded, on a window shared by the
// suite. A draw passes from the scene through SceneView into the frame, then through the renderer
// to a picture, which the label checks compare with the rects the UI layout computes.
class SceneGl : public testing::GlSuite<testing::EngineFixture> {
  protected:
    static void SetUpTestSuite() { open_window("scene_gl_tests"); }
    SceneGl() {
        // Both sets of components are registered before the scene is opened, since its JSON names
        // types from each: UiRect and Label as well as Camera and MeshRenderer.
        register_ui_components(registry);
        register_render_components(registry);
        make_engine();
        open(0, race_scene);
        // A constructor cannot use ASSERT, which returns from the function, so a scene that loads
        // with errors is recorded as a failure and the test body still runs.
        EXPECT_TRUE(errors().empty());
    }

    Picture draw(glm::ivec2 size) {
        // The same size goes to the build and to the render, so that the UI layout and the pixels
        // agree. The frame is a member and is refilled on each call.
        view.build(engine_->scene(), size, frame);
        return render_and_read(frame, size);
    }

    // Where a label's rect is on a screen of `size` pixels (top left origin).
    Rect screen_rect(const char* name, glm::vec2 size) {
        // The object must exist and carry a UiRect; both pointers are used without a check.
        const UiRect& r = *engine_->scene().find_any(name)->get_component<UiRect>();
        Rect rect = r.rect(canvas_size(size));
        // The layout is computed in canvas units, so the corner and the size are both scaled to
        // pixels. With a scale of 0.5, a rect at (20, 20) sized 260 by 80 becomes (10, 10) and 130
        // by 40.
        rect.min *= canvas_scale(size);
        rect.size *= canvas_scale(size);
        return rect;
    }

    // Every pixel near a label that has its colour lies inside its rect, and there are many.
    void expect_label_in_rect(const Picture& p, const char* name, glm::vec3 colour) {
        SCOPED_TRACE(name);
        const Rect r = screen_rect(name, {float(p.width), float(p.height)});
        int inside = 0, outside = 0;
        // The search goes 40 pixels beyond the rect to catch text that spills out, and is cut to
        // the picture so that labels near an edge don't read outside it. Both bounds are
        // inclusive, hence the - 1 on the upper one.
        const glm::ivec2 lo = glm::max(glm::ivec2(r.min) - 40, glm::ivec2(0));
        const glm::ivec2 hi = glm::min(glm::ivec2(r.max()) + 40, glm::ivec2(p.width, p.height) - 1);
        for (int y = lo.y; y <= hi.y; ++y)
            for (int x = lo.x; x <= hi.x; ++x) {
                // Keeps only pixels close to the full text colour. Most blends at the glyph edges
                // are too far from it, so they count neither as inside nor as outside.
                if (glm::length(rgb(p, {x, y}) - colour) > 0.12f) continue;
                const bool in = float(x) >= r.min.x - 1 && float(x) <= r.max().x + 1 &&
                                float(y) >= r.min.y - 1 && float(y) <= r.max().y + 1;
                (in ? inside : outside) += 1;
            }
        const float k = canvas_scale({float(p.width), float(p.height)});
        // At a scale of 0.5 a glyph covers a quarter of the pixels, so the bound falls from 150 to
        // 37.5.
        EXPECT_GT(float(inside), 150.0f * k * k); // glyph area shrinks with the scale
        EXPECT_EQ(outside, 0);
    }

    // Built from the renderer before the constructor's body runs, so the renderer must already
    // exist when a test's fixture is created.
    SceneView view{*renderer};
    // Kept between draws so that its buffers, once grown, can be used again; the allocation test
    // depends on that.
    Frame frame;
};

TEST_F(SceneGl, DrawsTheRaceWithItsMinimapAndHud) {
    const glm::ivec2 size = window->drawable_size();
    const Picture p = draw(size);
    std::filesystem::create_directories(TARMAC_BINARY_DIR "/screenshots");
    write_png(TARMAC_BINARY_DIR "/screenshots/scene_gl_race.png", p);

    // Every fourth pixel in each direction is sampled and packed into one integer, red highest:
    // (255, 128, 0) becomes 0xFF8000. Shading and fog should give far more distinct values than a
    // screen of plain clears.
    std::set<std::uint32_t> colours;
    for (int y = 0; y < p.height; y += 4)
        for (int x = 0; x < p.width; x += 4) {
            const glm::u8vec4 c = p.pixel(x, y);
            colours.insert(std::uint32_t(c.r) << 16 | std::uint32_t(c.g) << 8 | c.b);
        }
    EXPECT_GT(colours.size(), 200u) << "a flat picture";

    // The car is red where its body is, through the chase camera.
    const CameraView& chase = frame.cameras[0];
    // The point is moved 1 back from the body's centre because the cabin hides the centre from the
    // chase camera. The line of sight now meets the body's top at about z = -1.8, behind the
    // cabin, which starts at -1.3.
    const glm::vec3 body =
        engine_->scene().find_any("Body")->transform().position() + glm::vec3(0, 0, -1.0f);
    const PixelRect vp = viewport_pixels(chase.viewport, size);
    const glm::vec3 at = world_to_viewport(chase, {vp.width, vp.height}, body);
    // The viewport's offset is left out because the chase camera has the default viewport, which
    // fills the window. Only the row needs flipping.
    const glm::vec3 car = rgb(p, {int(at.x), size.y - 1 - int(at.y)});
    EXPECT_GT(car.r, 2.0f * car.g) << car.r << " " << car.g;
    // The minimap, in the top right corner over the sky: the road down its middle, grass at
    // its edge, neither of them fogged.
    const glm::vec3 road = rgb(p, {int(0.87f * float(size.x)), int(0.22f * float(size.y))});
    // The minimap covers 0.76 to 0.98 of the width and, from the top, 0.04 to 0.40 of the height.
    // The road is sampled at its centre, (0.87, 0.22), and the grass close to its top right
    // corner.
    const glm::vec3 grass = rgb(p, {int(0.97f * float(size.x)), int(0.06f * float(size.y))});
    EXPECT_NEAR(road.r, road.g, 0.03f);
    EXPECT_LT(road.g, 0.45f);
    EXPECT_GT(grass.g, grass.r + 0.15f);

    // The colours repeat those in the scene text, so a change there must be made here too. The
    // pause label sets none and is expected in white.
    expect_label_in_rect(p, "Lap", {1, 1, 1});
    expect_label_in_rect(p, "Speed", {1, 0.85f, 0.1f});
    expect_label_in_rect(p, "Pause label", {1, 1, 1});
}

TEST_F(SceneGl, LabelsStayInTheirRectsOnOtherScreenShapes) {
    const glm::ivec2 window_size = window->drawable_size();
    // Three shapes: about 2.17, 1.33 and 1.78 wide to one high. The panels are anchored to
    // different corners, so both the scale and the anchoring have to follow the shape.
    for (const glm::ivec2 size :
         {glm::ivec2(1280, 590), glm::ivec2(960, 720), glm::ivec2(640, 360)}) {
        // The picture is drawn into part of the real window, so a size that does not fit could not
        // be read back in full and is passed over.
        if (size.x > window_size.x || size.y > window_size.y) continue;
        SCOPED_TRACE(::testing::Message() << size.x << "x" << size.y);
        const Picture p = draw(size);
        expect_label_in_rect(p, "Lap", {1, 1, 1});
        expect_label_in_rect(p, "Speed", {1, 0.85f, 0.1f});
    }
}

TEST_F(SceneGl, ASteadySceneFrameAllocatesNothing) {
    const glm::ivec2 size = window->drawable_size();
    // The first rounds let the engine, the frame and the renderer grow their buffers and bake the
    // glyphs, so that the measured frame finds them ready.
    for (int i = 0; i < 3; ++i) {
        frames(1);
        draw(size);
    }
    const long before = testing::new_allocations();
    // Build and render are called directly instead of through draw(), which keeps the read-back
    // and its picture out of the count.
    view.build(engine_->scene(), size, frame);
    renderer->render(frame, size);
    EXPECT_EQ(testing::new_allocations() - before, 0);
    window->swap();
    // Six scenery meshes, from the ground to the far tree, and six car parts: the body, the cabin
    // and four wheels. Only the body asks for a blob shadow.
    EXPECT_EQ(frame.draws.size(), 12u);
    EXPECT_EQ(frame.shadows.size(), 1u);
}

} // namespace
} // namespace tarmac

// The look end to end: glTF models, the shadow map against blob shadows, culling and the sky,
// from scene files through SceneView and the Renderer to pixels.
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/render/camera_math.hpp"
#include "platform/render/gl_window.hpp"
#include "platform/render/register_components.hpp"
#include "platform/render/renderer.hpp"
#include "platform/render/scene_view.hpp"
#include "platform/ui/register_components.hpp"
#include "platform/ui/widgets.hpp"
#include "support/engine_fixture.hpp"
#include "support/glb_builder.hpp"

#include "gl_suite.hpp"
#include "support/allocation_counter.hpp"

namespace tarmac {
namespace {

using testing::rgb;

// Draws the engine fixture's scenes in the suite's shared window. Window, renderer and size are
// static and live through the whole suite, while the engine, scene view and frame are new for each
// test. Anything a test sets on the renderer therefore reaches the next test unless it is put
// back.
class LookGl : public testing::GlSuite<testing::EngineFixture> {
  protected:
    static void SetUpTestSuite() {
        open_window("look_gl_tests");
        size = window->drawable_size();
    }
    // Component types are registered before the engine is made, and the toy car is on disk before
    // any test opens a scene that names it.
    LookGl() {
        register_ui_components(registry);
        register_render_components(registry);
        const std::vector<std::uint8_t> car = testing::toy_car().bytes();
        write("models/toy_car.glb", std::string(car.begin(), car.end()));
        make_engine();
    }
    // The renderer outlives the test, so a test that switched to high would otherwise change how
    // the next one draws.
    ~LookGl() override { renderer->set_shadow_quality(ShadowQuality::low); }

    // Fills the member frame from the scene, then draws it. The frame is kept because on_screen
    // and some tests read its camera, light and sky afterwards.
    Picture draw() {
        view->build(engine_->scene(), size, frame);
        return render_and_read(frame, size);
    }
    // Where a world point shows through the frame's first camera (top row first).
    glm::ivec2 on_screen(glm::vec3 world) const {
        // Needs a draw() first: at(0) throws while the frame has no camera.
        const CameraView& cam = frame.cameras.at(0);
        const glm::vec3 p = world_to_viewport(cam, size, world);
        // The viewport counts y from the bottom and the picture counts rows from the top, so the
        // row is flipped: in a picture 600 high, y 0 becomes row 599.
        return {int(p.x), size.y - 1 - int(p.y)};
    }
    GameObject& object(const char* name) { return *engine_->scene().find_any(name); }

    static inline glm::ivec2 size{0};
    // Made when the test object is constructed, which is after SetUpTestSuite, so the renderer it
    // refers to already exists.
    std::unique_ptr<SceneView> view = std::make_unique<SceneView>(*renderer);
    Frame frame;
};

// Seen from above in flat light: colours are the materials' own.
constexpr const char* flat_top = R"(
  {"name": "Sun", "rotation": [90, 0, 0], "components": [{"type": "DirectionalLight", "intensity": 0, "ambient": [1, 1, 1, 1]}]},
  {"name": "Camera", "position": [0, 14, 0], "rotation": [90, 0, 0], "components": [{"type": "Camera", "backgroundColor": [0.1, 0.2, 0.9, 1]}]},)";

TEST_F(LookGl, AModelDrawsItsMeshesAndItsWheelFollowsItsObject) {
    open(0, std::string(R"({"objects": [)") + flat_top + R"(
      {"name": "Car", "components": [{"type": "ModelRenderer", "model": "toy_car", "node": "Body", "color": [0.9, 0.1, 0.1, 1]}]},
      {"name": "Wheel", "position": [3, 0, 0], "components": [{"type": "ModelRenderer", "model": "toy_car", "node": "WheelFL"}]},
      {"name": "Whole", "position": [-4, 0, -4], "components": [{"type": "ModelRenderer", "model": "toy_car", "color": [0.1, 0.8, 0.1, 1]}]}]})");
    ASSERT_TRUE(errors().empty()) << errors().front();
    Picture p = draw();
    // One instance for the body, one for the single wheel, and two for the whole car, which draws
    // both its body and its wheel.
    EXPECT_EQ(renderer->stats().mesh_instances, 4);
    const glm::vec3 body = rgb(p, on_screen({0, 0.3f, 0}));
    EXPECT_GT(body.r, 0.8f);
    EXPECT_LT(body.g, 0.2f);
    EXPECT_LT(glm::length(rgb(p, on_screen({3, 0.3f, 0}))), 0.15f); // the tyre
    // The whole model: its wheel where the model's tree puts it, beside a green body.
    EXPECT_LT(glm::length(rgb(p, on_screen({-4 + 0.9f, 0.1f, -4 + 1.2f}))), 0.15f);
    // This point lies on the body and clear of the wheel; its green comes from the renderer's
    // colour, while the wheel above stays dark.
    EXPECT_GT(rgb(p, on_screen({-4.2f, 0.3f, -5})).g, 0.7f);

    // Only the transform changes between the two draws, so the second frame must pick up the new
    // position from the scene.
    object("Wheel").transform().set_position({-3, 0, 2});
    p = draw();
    EXPECT_LT(glm::length(rgb(p, on_screen({-3, 0.3f, 2}))), 0.15f);
    EXPECT_GT(rgb(p, on_screen({3, 0.3f, 0})).b, 0.8f); // the sky colour where it was
}

TEST_F(LookGl, BadModelsAreReportedOnceAndDrawNothing) {
    // This file exists but cannot be parsed, unlike the missing one. The other two objects fail on
    // a node the model lacks and on a name with characters that are not allowed.
    write("models/broken.glb", "glTF but not really");
    open(0, std::string(R"({"objects": [)") + flat_top + R"(
      {"name": "A", "components": [{"type": "ModelRenderer", "model": "broken"}]},
      {"name": "B", "components": [{"type": "ModelRenderer", "model": "missing"}]},
      {"name": "C", "components": [{"type": "ModelRenderer", "model": "toy_car", "node": "Spoiler"}]},
      {"name": "D", "components": [{"type": "ModelRenderer", "model": "../models/toy_car"}]}]})");
    const auto e = errors();
    // Stops the test on a wrong count, because the lines below index the list.
    ASSERT_EQ(e.size(), 4u);
    EXPECT_NE(e[0].find("models/broken.glb: file: "), std::string::npos) << e[0];
    EXPECT_NE(e[1].find("models/missing.glb: file: cannot be opened"), std::string::npos) << e[1];
    EXPECT_NE(e[2].find("model \"toy_car\" has no node \"Spoiler\""), std::string::npos) << e[2];
    EXPECT_NE(e[3].find("names are lower-case letters, digits and _"), std::string::npos) << e[3];
    draw();
    EXPECT_EQ(renderer->stats().mesh_instances, 0);
    frames(3);
    // The count is still four after a draw and three more engine frames, so a failed model is not
    // reported again each frame.
    EXPECT_EQ(errors().size(), 4u);
}

// A flat roof over the ground, the sun straight above, seen from the side under the roof.
constexpr const char* roof_scene = R"({"objects": [
  {"name": "Sun", "rotation": [90, 0, 0], "components": [{"type": "DirectionalLight", "intensity": 1, "ambient": [0.3, 0.3, 0.3, 1]}]},
  {"name": "Camera", "position": [0, 1.2, -8], "rotation": [8, 0, 0], "components": [{"type": "Camera"}]},
  {"name": "Ground", "scale": [4, 1, 4], "components": [{"type": "MeshRenderer", "mesh": "plane", "color": [0.9, 0.9, 0.9, 1]}]},
  {"name": "Roof", "position": [0, 2.5, 0], "scale": [2, 0.2, 2], "components": [{"type": "MeshRenderer", "color": [0.8, 0.2, 0.2, 1]}]}]})";

TEST_F(LookGl, ACastersShadowDarkensTheGroundUnderItOnlyOnHigh) {
    open(0, roof_scene);
    for (const ShadowQuality q : {ShadowQuality::high, ShadowQuality::low}) {
        SCOPED_TRACE(q == ShadowQuality::high ? "high" : "low");
        renderer->set_shadow_quality(q);
        const Picture p = draw();
        // One point under the roof and two in the open. The open ones must match each other, or a
        // difference under the roof could come from the lighting and not from a shadow.
        const glm::vec3 under = rgb(p, on_screen({0, 0, 0}));
        const glm::vec3 beside = rgb(p, on_screen({2.6f, 0, 0}));
        const glm::vec3 behind = rgb(p, on_screen({0, 0, 6}));
        EXPECT_NEAR(beside.g, behind.g, 0.03f);
        if (q == ShadowQuality::high) {
            EXPECT_LT(under.g, beside.g * 0.7f) << under.g << " vs " << beside.g;
            EXPECT_GT(renderer->stats().shadow_casters, 0);
            // The shadow has the roof's shape: at its edge, half dark.
            EXPECT_LT(rgb(p, on_screen({0.8f, 0, 0})).g, beside.g * 0.8f);
            // The roof's edge falls between x 0.8 and 1.3, so this point must be as bright as open
            // ground.
            EXPECT_NEAR(rgb(p, on_screen({1.3f, 0, 0})).g, beside.g, 0.03f);
        } else {
            // On low there is no shadow map, and the roof asks for no blob shadow, so the ground
            // beneath it stays lit.
            EXPECT_NEAR(under.g, beside.g, 0.03f);
            EXPECT_EQ(renderer->stats().shadow_casters, 0);
        }
    }
}

TEST_F(LookGl, DrawsOutOfViewAreNotSubmitted) {
    Frame f;
    CameraView cam;
    // The camera stands at height 1 and looks along +z, so boxes with negative z are behind it.
    cam.view = glm::lookAtLH(glm::vec3(0, 1, 0), glm::vec3(0, 1, 10), glm::vec3(0, 1, 0));
    f.cameras.push_back(cam);
    const MeshHandle box = renderer->primitive(PrimitiveKind::box);
    // Scales first and then moves, so s changes the box's size and not its position.
    const auto at = [](glm::vec3 p, float s = 1.0f) {
        return glm::scale(glm::translate(glm::mat4(1.0f), p), glm::vec3(s));
    };
    f.draws.push_back({box, at({0, 1, 8})});                // ahead
    f.draws.push_back({box, at({0, 1, -8})});               // behind
    f.draws.push_back({box, at({80, 1, 8})});               // far to the side
    f.draws.push_back({box, at({0, 1, 2000})});             // past the far plane
    // Its centre is not in view but its sides surround the camera, so culling has to go by the
    // extent of the box and not by its centre.
    f.draws.push_back({box, at({0, 0, 0}, 50.0f)});         // around the camera
    f.draws.push_back({box, at({4.4f, 1, 8}, 1.0f)});       // half in at the edge
    renderer->render(f, size);
    // Behind, far to the side and past the far plane are dropped; ahead, around the camera and
    // half in are drawn.
    EXPECT_EQ(renderer->stats().culled, 3);
    EXPECT_EQ(renderer->stats().mesh_instances, 3);
    window->swap();
}

TEST_F(LookGl, TheSkyFillsWhatNoMeshCoversWithTheSunWhereTheLightComesFrom) {
    // The sun 20 degrees up, ahead of the camera; the clear colour red, to tell it from the sky.
    open(0, R"({"objects": [
      {"name": "Sun", "rotation": [20, 180, 0], "components": [{"type": "DirectionalLight"}, {"type": "Sky", "mood": "day"}]},
      {"name": "Camera", "position": [0, 1, 0], "rotation": [-10, 0, 0], "components": [{"type": "Camera", "backgroundColor": [1, 0, 0, 1]}]},
      {"name": "Ground", "scale": [100, 1, 100], "components": [{"type": "MeshRenderer", "mesh": "plane", "color": [0.3, 0.5, 0.3, 1]}]}]})");
    ASSERT_TRUE(errors().empty());
    const Picture p = draw();
    EXPECT_EQ(renderer->stats().sky_draws, 1);
    const glm::vec3 top = rgb(p, {size.x / 2, 2});
    EXPECT_GT(top.b, top.r + 0.2f) << top.r << " " << top.b;
    // The light points down by 20 degrees and back at the camera, so the sun lies the opposite
    // way: sin 20 = 0.342 up and cos 20 = 0.94 ahead. The point 100 units out from the camera
    // gives its place on screen.
    const glm::vec3 sun = rgb(p, on_screen(glm::vec3(0, 1, 0) + glm::vec3(0, 0.342f, 0.94f) * 100.0f));
    // The three channels add up to 3 at most, so this asks for nearly white.
    EXPECT_GT(sun.r + sun.g + sun.b, 2.85f);
    // The fog takes the horizon's colour: far ground melts into the sky.
    EXPECT_EQ(frame.light.fog, FogMode::linear);
    EXPECT_EQ(frame.light.fog_colour, frame.sky.horizon);
    // No red anywhere: every pixel is sky or ground.
    int red = 0;
    // Looks at every eighth pixel in both directions, which is enough to catch a patch of clear
    // colour.
    for (int y = 0; y < p.height; y += 8)
        for (int x = 0; x < p.width; x += 8) {
            const glm::vec3 c = rgb(p, {x, y});
            red += c.r > 0.9f && c.g < 0.1f;
        }
    EXPECT_EQ(red, 0);
}

TEST_F(LookGl, ASteadyFrameWithModelsShadowsSkyAndEffectsAllocatesNothing) {
    open(0, R"({"objects": [
      {"name": "Sun", "rotation": [50, 30, 0], "components": [{"type": "DirectionalLight"}, {"type": "Sky", "mood": "dusk"}]},
      {"name": "Camera", "position": [0, 3, -8], "rotation": [12, 0, 0], "components": [{"type": "Camera"}]},
      {"name": "Ground", "scale": [20, 1, 20], "components": [{"type": "MeshRenderer", "mesh": "plane"}]},
      {"name": "Car", "components": [{"type": "ModelRenderer", "model": "toy_car", "color": [0.2, 0.4, 0.9, 1], "blobShadow": true}]}]})");
    renderer->set_shadow_quality(ShadowQuality::high);
    // The work being measured: building the frame and rendering it. The engine step and the swap
    // stay outside, so their allocations do not count.
    const auto frame_with_effects = [&] {
        view->build(engine_->scene(), size, frame);
        // Two effect quads are added by hand: one flat, given by its two half extents, and one
        // with zero extents and a size of 0.6.
        frame.effects.push_back({{1, 0.02f, 0}, {0.1f, 0, 0}, {0, 0, 0.5f}, 0, {0, 0, 0, 0.6f}, 0.3f});
        frame.effects.push_back({{0, 0.5f, -2}, {}, {}, 0.6f, {0.8f, 0.8f, 0.8f, 0.5f}, 1.0f});
        renderer->render(frame, size);
    };
    // The first rounds may allocate while buffers grow to the size this scene needs; only the
    // round after them has to manage without.
    for (int i = 0; i < 3; ++i) {
        frames(1);
        frame_with_effects();
        window->swap();
    }
    const long before = testing::new_allocations();
    frame_with_effects();
    EXPECT_EQ(testing::new_allocations() - before, 0);
    // Two, although the lambda ran four times: each build starts the frame's effects afresh.
    EXPECT_EQ(renderer->stats().effects, 2);
    EXPECT_EQ(renderer->stats().shadows, 0); // the map, not the blob, on high
    EXPECT_GT(renderer->stats().shadow_casters, 0);
    window->swap();
}

} // namespace
} // namespace tarmac

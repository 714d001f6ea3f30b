/*
 * Opens small scenes written as JSON in a test engine, lets SceneView turn them into a Frame and
 * compares its cameras, light, draws, shadows and UI elements with values worked out by hand. No
 * GPU is needed: FakeMeshes takes the place of the mesh store and records uploads and releases.
 * View, frame and store last for a whole test, so a test can change the scene, build again and see
 * what was kept, replaced or released. UI elements are checked by their index in the frame, so the
 * order of objects in the JSON matters.
 */
#include "platform/render/scene_view.hpp"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/errors.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/render/register_components.hpp"
#include "platform/ui/on_screen_controls.hpp"
#include "platform/ui/register_components.hpp"
#include "platform/ui/widgets.hpp"
#include "support/engine_fixture.hpp"

namespace tarmac {
namespace {

// Counts what would reach the GPU.
class FakeMeshes final : public MeshStore {
  public:
    // Gives each kind its own fixed handle, so a test can ask for the handle it expects and
    // compare it with the one in a draw.
    MeshHandle primitive(PrimitiveKind kind) const override {
        return {static_cast<std::uint32_t>(kind) + 1, 1};
    }
    // Validates before it counts, so a mesh that validate throws on leaves the count as it was.
    // Upload handles start at 101, well away from the small numbers given to primitives.
    MeshHandle upload_mesh(const MeshData& mesh) override {
        validate(mesh);
        ++uploads;
        return {100 + static_cast<std::uint32_t>(uploads), 1};
    }
    // Keeps the order of releases, which the test of generated meshes compares as well as their
    // number.
    void release_mesh(MeshHandle mesh) override { released.push_back(mesh); }

    int uploads = 0;
    std::vector<MeshHandle> released;
};

// Compares axis by axis, so a failure names the axis and shows the whole vector. The default
// tolerance suits world units; the overload for two axes allows ten times as much, as it mostly
// compares pixels.
void expect_near(glm::vec3 got, glm::vec3 want, float tolerance = 1e-4f) {
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(got[k], want[k], tolerance)
            << "axis " << k << " of (" << got.x << ", " << got.y << ", " << got.z << ")";
}

void expect_near(glm::vec2 got, glm::vec2 want, float tolerance = 1e-3f) {
    EXPECT_NEAR(got.x, want.x, tolerance);
    EXPECT_NEAR(got.y, want.y, tolerance);
}

class SceneViewTest : public testing::EngineFixture {
  protected:
    // The scenes below use component types from both sets, so both are registered before the
    // engine is made.
    SceneViewTest() {
        register_ui_components(registry);
        register_render_components(registry);
        make_engine();
    }
    // The name must exist in the open scene, as the result is dereferenced unchecked. Inactive
    // objects are found too, which the test of hidden UI needs to switch its panel on.
    GameObject& object(const char* name) { return *engine_->scene().find_any(name); }
    // Refills the one shared frame, so a value that must outlive the next build has to be copied
    // out first. The default screen has the size of the reference canvas, which makes one
    // reference pixel one screen pixel.
    const Frame& build(glm::ivec2 screen = {1280, 720}) {
        view.build(engine_->scene(), screen, frame);
        return frame;
    }

    FakeMeshes meshes;
    // Declared after the store it is built on, so it is also destroyed before it.
    SceneView view{meshes};
    Frame frame;
};

TEST_F(SceneViewTest, CamerasByDepthTheFirstLightAndTheActiveMeshes) {
    open(0, R"({"objects": [
      {"name": "Minimap", "position": [0, 80, 0], "rotation": [90, 0, 0], "components": [
        {"type": "Camera", "depth": 1, "orthographic": true, "orthographicSize": 60,
         "viewportRect": [0.75, 0.7, 0.25, 0.3], "clearFlags": "depth"}]},
      {"name": "Chase", "position": [0, 3, -8], "rotation": [10, 20, 0], "components": [
        {"type": "Camera", "fieldOfView": 55, "nearClip": 0.5, "farClip": 400,
         "backgroundColor": [0.5, 0.6, 0.7, 1]}]},
      {"name": "Sun", "rotation": [50, 30, 0], "components": [
        {"type": "DirectionalLight", "intensity": 1.2, "fog": "linear", "fogStart": 20, "fogEnd": 200}]},
      {"name": "Moon", "components": [{"type": "DirectionalLight", "intensity": 0.1}]},
      {"name": "Car", "position": [2, 0.5, 10], "rotation": [0, 90, 0], "children": [
        {"name": "Body", "position": [0, 0.6, 0], "scale": [2, 1, 4], "components": [
          {"type": "MeshRenderer", "color": [0.9, 0.1, 0.1, 1], "blobShadow": true, "shadowDrop": 0.4}]},
        {"name": "Wheel", "position": [1, 0, 1.5], "components": [{"type": "MeshRenderer", "mesh": "cylinder"}]}]},
      {"name": "Parked", "active": false, "components": [{"type": "MeshRenderer", "mesh": "sphere"}],
       "children": [{"name": "Driver", "components": [{"type": "MeshRenderer", "mesh": "sphere"}]}]}
    ]})");
    build();
    EXPECT_TRUE(errors().empty());

    ASSERT_EQ(frame.cameras.size(), 2u);
    // The chase camera comes first although the minimap stands first in the scene: it names no
    // depth, and its default sorts below the minimap's 1.
    const CameraView& chase = frame.cameras[0];
    const CameraView& minimap = frame.cameras[1];
    EXPECT_EQ(chase.field_of_view, 55.0f);
    EXPECT_EQ(chase.near_plane, 0.5f);
    EXPECT_EQ(chase.far_plane, 400.0f);
    EXPECT_EQ(chase.clear, ClearMode::colour);
    EXPECT_EQ(chase.clear_colour, glm::vec4(0.5f, 0.6f, 0.7f, 1));
    EXPECT_TRUE(chase.fog);
    // The view puts what lies ahead of the camera object on +z, its right on +x.
    const Transform& eye = object("Chase").transform();
    expect_near(glm::vec3(chase.view * glm::vec4(eye.position() + eye.forward() * 5.0f, 1)),
                {0, 0, 5});
    expect_near(glm::vec3(chase.view * glm::vec4(eye.position() + eye.right() * 2.0f, 1)),
                {2, 0, 0});
    EXPECT_TRUE(minimap.orthographic);
    EXPECT_EQ(minimap.orthographic_size, 60.0f);
    EXPECT_EQ(minimap.clear, ClearMode::depth_only);
    EXPECT_FALSE(minimap.fog); // orthographic views are never fogged
    EXPECT_EQ(minimap.viewport.x, 0.75f);
    EXPECT_EQ(minimap.viewport.height, 0.3f);
    // The minimap camera hangs 80 above the origin and is pitched 90 degrees to look straight
    // down, so the origin lies 80 ahead of it.
    expect_near(glm::vec3(minimap.view * glm::vec4(0, 0, 0, 1)), {0, 0, 80});

    // Sun and Moon are both active; the frame has room for one light and takes the one that comes
    // first in the scene.
    expect_near(frame.light.direction, object("Sun").transform().forward());
    EXPECT_EQ(frame.light.intensity, 1.2f);
    EXPECT_EQ(frame.light.fog, FogMode::linear);
    EXPECT_EQ(frame.light.fog_start, 20.0f);
    EXPECT_EQ(frame.light.fog_end, 200.0f);

    ASSERT_EQ(frame.draws.size(), 2u); // the parked car and its child are inactive
    // Body names no mesh, so this also pins the box as the default.
    EXPECT_EQ(frame.draws[0].mesh, meshes.primitive(PrimitiveKind::box));
    EXPECT_EQ(frame.draws[1].mesh, meshes.primitive(PrimitiveKind::cylinder));
    EXPECT_EQ(frame.draws[0].colour, glm::vec4(0.9f, 0.1f, 0.1f, 1));
    const glm::mat4 body = object("Body").transform().local_to_world();
    EXPECT_EQ(frame.draws[0].model, body);

    // The body's shadow: under its middle, shadowDrop below its underside, turned with the car
    // (a quarter turn: the car's length runs along world x).
    ASSERT_EQ(frame.shadows.size(), 1u);
    const BlobShadow& s = frame.shadows[0];
    // In height: the car at 0.5, the body 0.6 above it, half the body's height of 1 down to its
    // underside, then the drop of 0.4, which leaves 0.2.
    expect_near(s.centre, {2, 0.5f + 0.6f - 0.5f - 0.4f, 10});
    // The body is 2 wide, so half of it is 1, and the shadow reaches 1.15 times as far. The
    // quarter turn takes the car's right to world -z.
    expect_near(s.half_across, {0, 0, -1.0f * 1.15f});
    // Half the length of 4 is 2, widened by the same 1.15 to 2.3.
    expect_near(s.half_along, {2.0f * 1.15f, 0, 0});
    // The scene gives no shadowOpacity, so this is the default.
    EXPECT_EQ(s.opacity, 0.55f);
}

TEST_F(SceneViewTest, ShadowsFollowTheGroundAndLeaveCarsOnTheirRoofs) {
    open(0, R"({"objects": [
      {"name": "Banked", "rotation": [0, 0, 20], "components": [
        {"type": "MeshRenderer", "blobShadow": true, "shadowSize": [3, 5], "shadowOpacity": 0.3}]},
      {"name": "Upside down", "rotation": [0, 0, 180], "components": [
        {"type": "MeshRenderer", "blobShadow": true}]}
    ]})");
    build();
    ASSERT_EQ(frame.draws.size(), 2u);
    // Both boxes are drawn, but the one turned over by 180 degrees casts no shadow.
    ASSERT_EQ(frame.shadows.size(), 1u);
    const BlobShadow& s = frame.shadows[0];
    const Transform& t = object("Banked").transform();
    // The shadow is moved along the object's own up, not the world's, so it stays flat against a
    // banked road. Half the box's height of 1 gives the 0.5, and without a shadowDrop nothing is
    // added.
    expect_near(s.centre, t.position() - t.up() * 0.5f);
    // A shadowSize of 3 by 5 takes the place of the mesh's size and is used as given, without the
    // factor of 1.15: the halves are 1.5 and 2.5.
    expect_near(s.half_across, t.right() * 1.5f);
    expect_near(s.half_along, t.forward() * 2.5f);
    EXPECT_EQ(s.opacity, 0.3f);
}

struct ScreenCase {
    const char* what;
    glm::vec2 screen;
    // The smaller of width / 1280 and height / 720, so the reference canvas fits both ways. The
    // tall phone has 2340 / 1280 = 1.83 and 1080 / 720 = 1.5 and gets 1.5; the portrait tablet has
    // 0.6 and 1.42 and gets 0.6.
    float scale; // screen pixels per reference pixel
};

// The leading :: is needed to reach GoogleTest, because a plain testing inside tarmac finds the
// project's own namespace of that name.
class SceneViewUi : public SceneViewTest, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(SceneViewUi, LaysOutTheReferenceCanvasOnTheScreenInHierarchyOrder) {
    const ScreenCase& c = GetParam();
    open(0, R"({"objects": [
      {"name": "Backdrop", "components": [
        {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]},
        {"type": "Image", "color": [0.1, 0.1, 0.2, 1], "raycastTarget": false}]},
      {"name": "Go", "components": [
        {"type": "UiRect", "anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1], "position": [-20, -20], "size": [200, 100]},
        {"type": "Image", "color": [0.2, 0.5, 0.9, 1]}, {"type": "Button"}],
       "children": [{"name": "GoLabel", "components": [
        {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]},
        {"type": "Label", "text": "Go", "fontSize": 40, "align": "right", "color": [1, 1, 0, 1]}]}]},
      {"name": "Volume", "components": [
        {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "position": [40, 40], "size": [400, 20]},
        {"type": "Slider", "value": 0.25}]},
      {"name": "Title", "components": [
        {"type": "UiRect", "position": [0, -200], "size": [600, 60]},
        {"type": "Label", "text": "Tarmac Sprint", "fontSize": 72}]}
    ]})");
    build(glm::ivec2(c.screen));
    const float k = c.scale;
    // One element each for the backdrop, the button, its label and the title, and three for the
    // slider. The indices below count on this, so the test stops here if the number is off.
    ASSERT_EQ(frame.ui.size(), 7u);
    const auto& ui = frame.ui;
    // The backdrop covers the whole screen, whatever its shape.
    expect_near(ui[0].min, {0, 0});
    expect_near(ui[0].max, c.screen);
    // The button keeps its margin to the bottom right corner, in scaled pixels, and is rounded.
    EXPECT_EQ(ui[1].kind, UiElement::Kind::quad);
    // Anchor and pivot are both the bottom right corner and y grows downwards, so the position of
    // -20, -20 is the margin itself.
    expect_near(ui[1].max, c.screen - 20.0f * k);
    // The margin of 20 plus the size of 200 by 100 gives 220 and 120. In full HD the button runs
    // from 1590, 900 to 1890, 1050.
    expect_near(ui[1].min, c.screen - glm::vec2(220, 120) * k);
    EXPECT_FLOAT_EQ(ui[1].corner_radius, UiLook::button_corner_radius * k);
    // Its label fills it, drawn after it.
    EXPECT_EQ(ui[2].kind, UiElement::Kind::text);
    EXPECT_EQ(frame.text_of(ui[2]), "Go");
    expect_near(ui[2].min, ui[1].min);
    expect_near(ui[2].max, ui[1].max);
    EXPECT_FLOAT_EQ(ui[2].text_size, 40.0f * k);
    EXPECT_EQ(ui[2].align, TextAlign::right);
    EXPECT_EQ(ui[2].valign, TextVAlign::middle);
    EXPECT_EQ(ui[2].colour, glm::vec4(1, 1, 0, 1));
    // The slider: its track, the filled quarter and the knob at its end.
    const glm::vec2 track_lo = glm::vec2(40, 40) * k;
    expect_near(ui[3].min, track_lo);
    expect_near(ui[3].max, glm::vec2(440, 60) * k);
    // The track starts at 40 and is 400 long, so a value of 0.25 fills 100 of it and ends at 140,
    // or 210 at a scale of 1.5.
    expect_near(ui[4].max, {(40 + 100) * k, 60 * k});
    // Checks the knob by its middle, which leaves its size free to change.
    EXPECT_NEAR((ui[5].min.x + ui[5].max.x) / 2, (40 + 100) * k, 1e-3f);
    // The title stays centred, 200 reference pixels above the middle.
    EXPECT_EQ(frame.text_of(ui[6]), "Tarmac Sprint");
    EXPECT_NEAR((ui[6].min.x + ui[6].max.x) / 2, c.screen.x / 2, 1e-3f);
    EXPECT_NEAR((ui[6].min.y + ui[6].max.y) / 2, c.screen.y / 2 - 200 * k, 1e-3f);
    EXPECT_FLOAT_EQ(ui[6].text_size, 72.0f * k);
    // The title sets neither alignment nor wrapping, so these are the label's defaults.
    EXPECT_EQ(ui[6].align, TextAlign::center);
    EXPECT_TRUE(ui[6].wrap);
}

INSTANTIATE_TEST_SUITE_P(Screens, SceneViewUi,
                         ::testing::Values(ScreenCase{"reference", {1280, 720}, 1.0f},
                                           ScreenCase{"full hd", {1920, 1080}, 1.5f},
                                           ScreenCase{"tall phone", {2340, 1080}, 1.5f},
                                           ScreenCase{"portrait tablet", {768, 1024}, 0.6f}),
                         [](const ::testing::TestParamInfo<ScreenCase>& screen) {
                             // GoogleTest allows letters, digits and underscores in the name of a
                             // parameterised test, so "full hd" has to become "full_hd".
                             std::string name = screen.param.what;
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

TEST_F(SceneViewTest, ButtonsShowPressedAndUnavailable) {
    open(0, R"({"objects": [
      {"name": "Buy", "components": [
        {"type": "UiRect", "size": [200, 80]}, {"type": "Image", "color": [0.2, 0.8, 0.4, 1]}, {"type": "Button"}],
       "children": [{"name": "Price", "components": [
        {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]},
        {"type": "Label", "text": "500", "color": [1, 1, 1, 1]}]}]}
    ]})");
    Button& buy = *object("Buy").get_component<Button>();
    build();
    EXPECT_EQ(frame.ui[0].colour, glm::vec4(0.2f, 0.8f, 0.4f, 1));
    EXPECT_EQ(frame.ui[1].colour.a, 1.0f);

    buy.on_pointer_down(0);
    build();
    // Compares the three colour channels and leaves alpha out: pressing multiplies each by the
    // same shade, so the button darkens and keeps its hue.
    expect_near(glm::vec3(frame.ui[0].colour), glm::vec3(0.2f, 0.8f, 0.4f) * UiLook::pressed_shade);
    EXPECT_EQ(frame.ui[1].colour, glm::vec4(1)); // the label keeps its colour
    // Lets go first, so the next part sees a disabled button that is not also held.
    buy.on_pointer_up(0);

    buy.interactable = false;
    build();
    // A copy, not a reference, because the builds below refill the frame and the last check
    // compares against this colour.
    const glm::vec4 off = frame.ui[0].colour;
    EXPECT_FLOAT_EQ(off.a, UiLook::disabled_fade);
    // Green minus red was 0.8 - 0.2 = 0.6 and must have shrunk by more than 0.1.
    EXPECT_LT(off.g - off.r, 0.6f - 0.1f);                        // greyed: the hue is mostly gone
    EXPECT_FLOAT_EQ(frame.ui[1].colour.a, UiLook::disabled_fade); // and its label fades with it
    buy.on_pointer_down(0);
    build();
    EXPECT_EQ(frame.ui[0].colour, off); // a held button that cannot be pressed does not darken
}

// A dial's needle turns about its pivot by its world z angle, anticlockwise as seen, and takes
// what hangs from it along; presses still meet the unturned rect.
TEST_F(SceneViewTest, TurnedRectsDrawAboutTheirPivotAndCarryTheirChildren) {
    open(0, R"({"objects": [
      {"name": "Needle", "components": [
        {"type": "UiRect", "pivot": [0.5, 1], "size": [8, 100]}, {"type": "Image"}],
       "children": [{"name": "Tip", "components": [
        {"type": "UiRect", "anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "size": [20, 20]},
        {"type": "Image"}, {"type": "Label", "text": "0"}]}]},
      {"name": "Plain", "components": [{"type": "UiRect"}, {"type": "Image"}]}
    ]})");
    // The needle's rect sits at the canvas centre, 640, 360, and its pivot is the middle of its
    // lower edge. It is 100 high, so its top lies at y 260, and 8 wide, so its left edge lies at x
    // 636.
    const glm::vec2 hub{640, 360}, tip{640, 260}; // the pivot and the needle's top, unturned
    struct Case {
        float z;          // the needle's world z angle
        glm::vec2 points; // where the needle's top is drawn, as a unit direction from the hub
    };
    // With y growing downwards, a needle that points up and turns anticlockwise by z ends up along
    // (-sin z, -cos z): 90 degrees gives (-1, 0), to the left. For -190 the sine changes sign and
    // the cosine does not, hence (s190, -c190).
    const float s113 = std::sin(glm::radians(113.0f)), c113 = std::cos(glm::radians(113.0f));
    const float s190 = std::sin(glm::radians(190.0f)), c190 = std::cos(glm::radians(190.0f));
    for (const Case& c : {Case{0, {0, -1}}, Case{90, {-1, 0}}, Case{-90, {1, 0}},
                          Case{113, {-s113, -c113}},   // 0 mph: down to the left
                          Case{-190, {s190, -c190}}}) { // 300 mph: just past the bottom
        SCOPED_TRACE(c.z);
        object("Needle").transform().set_euler_angles({0, 0, c.z});
        build();
        // The needle, the tip's image and label, and the plain rect.
        ASSERT_EQ(frame.ui.size(), 4u);
        const UiElement& needle = frame.ui[0];
        expect_near(needle.min, {636, 260}); // laid out unturned, turned when drawn
        expect_near(needle.turn.apply(hub), hub);
        expect_near(needle.turn.apply(tip), hub + c.points * 100.0f);
        // The tip and its label ride on the needle's end, unturned against it.
        for (int i : {1, 2}) {
            // The tip's rect is centred on the needle's top edge, so its middle is the same point,
            // and both turns must take that point to the same place.
            expect_near(frame.ui[i].turn.apply(tip), needle.turn.apply(tip));
            expect_near(frame.ui[i].turn.x_axis, needle.turn.x_axis);
        }
        // An object that is not turned must not pick up the turn of the one drawn before it.
        EXPECT_TRUE(frame.ui[3].turn.identity());
    }
    // A child turned on its own adds its turn about its own pivot to its parent's.
    object("Needle").transform().set_euler_angles({0, 0, 90});
    object("Tip").transform().set_local_euler_angles({0, 0, 90});
    build();
    // The tip turns about its own middle, which is the needle's top, so its extra turn leaves this
    // point where the needle puts it.
    expect_near(frame.ui[1].turn.apply(tip), frame.ui[0].turn.apply(tip));
    expect_near(frame.ui[1].turn.x_axis, {-1, 0}); // 180 degrees in all
    EXPECT_NE(frame.ui[1].turn.x_axis, frame.ui[0].turn.x_axis);
}

TEST_F(SceneViewTest, CornersRingsAndKnoblessBars) {
    open(0, R"({"objects": [
      {"name": "Card", "components": [{"type": "UiRect", "size": [300, 200]},
        {"type": "Image", "cornerRadius": 24}]},
      {"name": "Rim", "components": [{"type": "UiRect", "size": [200, 200]},
        {"type": "Image", "cornerRadius": 100, "outline": 6}]},
      {"name": "Square", "components": [{"type": "UiRect", "size": [80, 80]},
        {"type": "Image", "cornerRadius": 0}, {"type": "Button"}]},
      {"name": "Loading", "components": [{"type": "UiRect", "size": [400, 20]},
        {"type": "Slider", "value": 0.5, "knob": false}]}
    ]})");
    // This screen is 1.5 times the reference canvas, so radii and outlines must grow by 1.5 along
    // with the rects.
    build({1920, 1080});
    ASSERT_EQ(frame.ui.size(), 5u); // no knob on the bar
    EXPECT_FLOAT_EQ(frame.ui[0].corner_radius, 24 * 1.5f);
    EXPECT_FLOAT_EQ(frame.ui[0].outline, 0.0f);
    // The rim is 200 across with a radius of 100, so it is a circle, and it stays one at 300
    // across with a radius of 150.
    EXPECT_FLOAT_EQ(frame.ui[1].corner_radius, 150.0f);
    EXPECT_FLOAT_EQ(frame.ui[1].outline, 9.0f);
    EXPECT_FLOAT_EQ(frame.ui[2].corner_radius, 0.0f); // a button asked to be square is
    // The bar is 600 wide on this screen and centred on 960, so its filled half ends at the
    // middle; half of its height of 30 gives the 15.
    expect_near(frame.ui[4].max, {960 + 0, 540 + 15});  // the bar's filled half
}

TEST_F(SceneViewTest, HiddenUiAndControlsHiddenByAGamepadAreNotDrawn) {
    open(0, R"({"objects": [
      {"name": "Pause panel", "active": false, "components": [
        {"type": "UiRect", "size": [400, 300]}, {"type": "Image"}],
       "children": [{"name": "Resume", "components": [{"type": "UiRect"}, {"type": "Image"}]}]},
      {"name": "Controls", "components": [{"type": "OnScreenControls"}], "children": [
        {"name": "Pedal", "components": [{"type": "UiRect"}, {"type": "Image"}, {"type": "Button"}]}]},
      {"name": "Speed", "components": [{"type": "UiRect"}, {"type": "Label", "text": "88"}]},
      {"name": "Not UI", "components": [{"type": "Label", "text": "no rect, no place"}]}
    ]})");
    build();
    ASSERT_EQ(frame.ui.size(), 2u); // the pedal and the speed
    input.set_gamepad_connected(true);
    build();
    // Unplugged before the checks, as a failed ASSERT would leave the test at once. The frame
    // still holds what was built with the gamepad connected.
    input.set_gamepad_connected(false);
    ASSERT_EQ(frame.ui.size(), 1u);
    EXPECT_EQ(frame.text_of(frame.ui[0]), "88");
    object("Pause panel").set_active(true);
    build();
    // The panel, its Resume child, the pedal, which is back without the gamepad, and the speed.
    EXPECT_EQ(frame.ui.size(), 4u);
}

TEST_F(SceneViewTest, GeneratedMeshesUploadOnceAndGoWithTheirRenderers) {
    open(0, R"({"objects": [
      {"name": "Road A", "components": [{"type": "MeshRenderer", "mesh": "generated"}]},
      {"name": "Road B", "position": [0, 0, 50], "components": [{"type": "MeshRenderer", "mesh": "generated"}]},
      {"name": "Kerb", "components": [{"type": "MeshRenderer", "mesh": "generated"}]}
    ]})");
    build();
    EXPECT_TRUE(frame.draws.empty()); // nothing handed over yet
    auto road = std::make_shared<const MeshData>(make_plane({10, 100}, 4));
    // Both roads are given the same pointer, and sharing it is what lets one upload serve two
    // renderers.
    object("Road A").get_component<MeshRenderer>()->set_mesh(road);
    object("Road B").get_component<MeshRenderer>()->set_mesh(road);
    object("Kerb").get_component<MeshRenderer>()->set_mesh(make_box({0.5f, 0.2f, 100}));
    // From here on the test holds no share of the road, so it cannot keep the mesh alive once both
    // renderers are gone.
    road.reset();
    // Builds three times, so an upload repeated per frame would show in the count.
    for (int i = 0; i < 3; ++i)
        build();
    EXPECT_EQ(meshes.uploads, 2); // the road once for both, the kerb once
    ASSERT_EQ(frame.draws.size(), 3u);
    EXPECT_EQ(frame.draws[0].mesh, frame.draws[1].mesh);
    EXPECT_NE(frame.draws[0].mesh, frame.draws[2].mesh);
    // Handles are copied out, because later builds refill the frame and these meshes are to be
    // recognised when they are released.
    const MeshHandle road_mesh = frame.draws[0].mesh, kerb_mesh = frame.draws[2].mesh;

    // A new kerb mesh replaces the old one, whose upload goes.
    object("Kerb").get_component<MeshRenderer>()->set_mesh(make_box({0.6f, 0.2f, 100}));
    build();
    EXPECT_EQ(meshes.uploads, 3);
    EXPECT_EQ(meshes.released, std::vector<MeshHandle>{kerb_mesh});

    // The road stays while one renderer still shows it, and goes with the last.
    engine_->destroy(object("Road A"));
    // Runs a frame between destroying the object and building, so the scene has settled before the
    // view looks at it.
    frames(1);
    build();
    EXPECT_EQ(meshes.released.size(), 1u);
    engine_->destroy(object("Road B"));
    frames(1);
    build();
    EXPECT_EQ(meshes.released, (std::vector<MeshHandle>{kerb_mesh, road_mesh}));
    // What remains is the second kerb mesh, still shown by its renderer.
    EXPECT_EQ(view.generated_meshes(), 1u);

    MeshData broken = make_box();
    // One index too many leaves an incomplete triangle at the end of the list. The vertex it names
    // does exist, so it is the count that is wrong.
    broken.indices.push_back(3);
    EXPECT_THROW(object("Kerb").get_component<MeshRenderer>()->set_mesh(broken), ConfigError);
    EXPECT_THROW(object("Kerb").get_component<MeshRenderer>()->set_mesh(nullptr), ConfigError);
}

TEST_F(SceneViewTest, MisspelledNamesAreReportedWhenTheObjectWakes) {
    open(0, R"({"objects": [
      {"name": "Rock", "components": [{"type": "MeshRenderer", "mesh": "boulder"}]},
      {"name": "Eye", "components": [{"type": "Camera", "clearFlags": "sky"}]},
      {"name": "Sun", "components": [{"type": "DirectionalLight", "fog": "thick"}]}
    ]})");
    const auto e = errors();
    // The entries are read by index in scene order below, so a wrong number has to stop the test
    // here.
    ASSERT_EQ(e.size(), 3u);
    EXPECT_NE(e[0].find("MeshRenderer"), std::string::npos);
    EXPECT_NE(e[0].find("boulder"), std::string::npos);
    EXPECT_NE(e[1].find("sky"), std::string::npos);
    EXPECT_NE(e[2].find("thick"), std::string::npos);
    // The frame still comes together: no rock, a camera that clears, no fog.
    build();
    EXPECT_TRUE(frame.draws.empty());
    ASSERT_EQ(frame.cameras.size(), 1u);
    EXPECT_EQ(frame.cameras[0].clear, ClearMode::colour);
    EXPECT_EQ(frame.light.fog, FogMode::none);
}

} // namespace
} // namespace tarmac

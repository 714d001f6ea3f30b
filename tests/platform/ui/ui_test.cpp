/*
 * Checks how the UI scales its canvas, places rectangles, picks the element under a point and
 * follows several fingers at once. The Ui fixture loads one small scene and puts a UiSystem over
 * it. Its buttons sit beside a Pad, which records presses, releases and clicks in one shared list,
 * so a test can compare the exact order of events across objects.
 */
#include "platform/ui/register_components.hpp"
#include "platform/ui/ui_system.hpp"
#include "platform/ui/widgets.hpp"

#include "support/engine_fixture.hpp"

#include <gmock/gmock.h>

using namespace tarmac;
using ::testing::ElementsAre;

namespace {

// Writes what the pointer does to it.
class Pad : public Component {
  public:
    // Publishes hit under the name that the scene's onClick entries call as "Pad.hit".
    static void describe(Schema<Pad>& s) { s.op("hit", &Pad::hit); }
    void on_pointer_down(int finger) override {
        events.push_back(game_object().name() + " down " + std::to_string(finger));
    }
    void on_pointer_up(int finger) override {
        events.push_back(game_object().name() + " up " + std::to_string(finger));
    }
    void hit() { events.push_back(game_object().name() + " click"); }
    // Shared by all pads, so the order between objects is kept. It outlives each scene, which is
    // why the fixture clears it.
    static inline std::vector<std::string> events;
};

class Ui : public tarmac::testing::EngineFixture {
  protected:
    Ui() {
        // The scene text refers to component types by name, so they are registered before it is
        // opened.
        register_ui_components(registry);
        registry.add<Pad>("Pad");
        make_engine();
        Pad::events.clear();
        // Steering at the bottom left, the pedal at the bottom right, a panel over the middle.
        open(0, R"({"objects": [
          {"id": 1, "name": "Left", "components": [
             {"type": "UiRect", "anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1], "position": [20, -20], "size": [120, 120]},
             {"type": "Button", "onClick": [{"target": 1, "operation": "Pad.hit"}]}, {"type": "Pad"}]},
          {"id": 2, "name": "Forward", "components": [
             {"type": "UiRect", "anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1], "position": [-20, -20], "size": [120, 120]},
             {"type": "Button", "onClick": [{"target": 2, "operation": "Pad.hit"}]}, {"type": "Pad"}]},
          {"id": 3, "name": "Panel", "components": [
             {"type": "UiRect", "anchorMin": [0.25, 0.25], "anchorMax": [0.75, 0.75], "size": [0, 0]},
             {"type": "Image"}],
           "children": [{"id": 4, "name": "Ok", "components": [
             {"type": "UiRect", "size": [200, 80]},
             {"type": "Button", "onClick": [{"target": 4, "operation": "Pad.hit"}]}, {"type": "Pad"}]}]},
          {"name": "Glass", "components": [
             {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 0.1], "size": [0, 0]},
             {"type": "Image", "raycastTarget": false}]}
        ]})");
        ui = std::make_unique<UiSystem>(*engine_);
    }
    // The name must exist, as the result is dereferenced at once. Inactive objects have to be
    // found too: the last test presses Ok after its panel is switched off.
    GameObject& object(const char* name) { return *engine_->scene().find_any(name); }
    std::unique_ptr<UiSystem> ui;
};

// The expected canvas is the screen divided by the smaller of width / 1280 and height / 720. For
// 2400x1080 that is min(1.875, 1.5) = 1.5, giving 1600x720; for 800x1000 it is 0.625, giving
// 1280x1600.
TEST(Layout, AnchorsKeepElementsAtTheScreenEdges) {
    struct Case {
        glm::vec2 screen;
        glm::vec2 canvas;
    };
    // A wide phone, the reference, and a tall window.
    for (const Case& c : {Case{{2400, 1080}, {1600, 720}}, Case{{1280, 720}, {1280, 720}},
                          Case{{800, 1000}, {1280, 1600}}}) {
        SCOPED_TRACE(c.screen.x);
        EXPECT_NEAR(canvas_size(c.screen).x, c.canvas.x, 1e-3f);
        EXPECT_NEAR(canvas_size(c.screen).y, c.canvas.y, 1e-3f);
    }
}

TEST_F(Ui, RectsFollowAnchorsPivotAndParent) {
    const glm::vec2 canvas{1600, 720};
    const Rect left = object("Left").get_component<UiRect>()->rect(canvas);
    // y grows downwards. The anchor (0, 720) plus (20, -20) is (20, 700), and the pivot puts the
    // bottom left corner there, so the top is 700 - 120 = 580.
    EXPECT_EQ(left.min, glm::vec2(20, 580));
    EXPECT_EQ(left.size, glm::vec2(120, 120));
    const Rect forward = object("Forward").get_component<UiRect>()->rect(canvas);
    EXPECT_EQ(forward.max(), glm::vec2(1580, 700));
    const Rect panel = object("Panel").get_component<UiRect>()->rect(canvas);
    // The anchors span 400 to 1200 and 180 to 540; the size of 0 adds nothing to that span.
    EXPECT_EQ(panel.min, glm::vec2(400, 180));
    EXPECT_EQ(panel.size, glm::vec2(800, 360));
    const Rect ok = object("Ok").get_component<UiRect>()->rect(canvas);
    // The panel's centre (800, 360) less half of 200x80.
    EXPECT_EQ(ok.min, glm::vec2(700, 320)); // centred in its parent
}

TEST_F(Ui, HitTestingFindsTheTopmostElementThatTakesPresses) {
    const glm::vec2 screen{1280, 720};
    EXPECT_EQ(ui->hit_test({640, 360}, screen), &object("Ok")); // the child over its panel
    // Inside the panel, which spans x 320 to 960 here, but left of Ok, which starts at 540.
    EXPECT_EQ(ui->hit_test({400, 300}, screen), &object("Panel"));
    EXPECT_EQ(ui->hit_test({80, 640}, screen), &object("Left"));
    EXPECT_EQ(ui->hit_test({640, 30}, screen), nullptr); // glass lets presses through
    // The same element on a screen of twice the size.
    EXPECT_EQ(ui->hit_test({160, 1280}, screen * 2.0f), &object("Left"));
    object("Panel").set_active(false);
    // Switching off the panel takes its child Ok away as well, and nothing else lies under this
    // point.
    EXPECT_EQ(ui->hit_test({640, 360}, screen), nullptr);
}

TEST_F(Ui, EachFingerKeepsItsOwnPress) {
    ui->pointer_down(0, object("Forward"));
    ui->pointer_down(1, object("Left"));
    EXPECT_TRUE(object("Forward").get_component<Button>()->pressed());
    // Finger 1 slides off the steering button: its release still goes there, without a click.
    ui->pointer_up(1, nullptr);
    // Released over the object it pressed, so a click follows the release.
    ui->pointer_up(0, &object("Forward"));
    EXPECT_THAT(Pad::events, ElementsAre("Forward down 0", "Left down 1", "Left up 1",
                                         "Forward up 0", "Forward click"));
    EXPECT_FALSE(object("Forward").get_component<Button>()->pressed());
}

TEST_F(Ui, ClicksNeedAnInteractableButtonAndLosingFocusReleasesEverything) {
    object("Ok").get_component<Button>()->interactable = false;
    ui->click(object("Ok"));
    // The pad still sees the press and release, under finger -1 because no real finger made them;
    // only the click is held back.
    EXPECT_THAT(Pad::events, ElementsAre("Ok down -1", "Ok up -1"));
    Pad::events.clear();
    ui->pointer_down(3, object("Left"));
    ui->pointer_down(4, object("Forward"));
    // Lets go without clicking. The expected order is the reverse of the presses: finger 4, then
    // finger 3.
    ui->release_all();
    EXPECT_FALSE(ui->finger_down(3));
    EXPECT_THAT(Pad::events,
                ElementsAre("Left down 3", "Forward down 4", "Forward up 4", "Left up 3"));
    // An inactive object takes no press, as a finger could not reach it.
    Pad::events.clear();
    // Only the parent is switched off; Ok must count as inactive through it.
    object("Panel").set_active(false);
    ui->pointer_down(0, object("Ok"));
    EXPECT_TRUE(Pad::events.empty());
}

} // namespace

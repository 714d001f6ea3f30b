/*
 * Checks a camera that orbits a target while the pointer is held, and the mouse axes that feed it.
 * The fixture opens a scene with a target and a camera at a chosen pitch and yaw, and runs one
 * frame so that the view takes over those angles. drag() then supplies pointer movement frame by
 * frame, state() reads the view's angles back, and orbit_position() computes independently where
 * the camera should be. In the view, x is the yaw and y is the pitch.
 */
#include "driving/orbit_view.hpp"
#include "game/register_components.hpp"
#include "platform/physics/register_components.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/ui/register_components.hpp"

#include "support/engine_fixture.hpp"

#include <string>

using namespace tarmac;
using namespace tarmac::testing;

namespace {

// A camera orbiting a target at (2, 1, 3), starting from the pitch and yaw it is given.
class Orbit : public EngineFixture {
  protected:
    Orbit() {
        register_ui_components(registry);
        register_game_components(registry);
        // The camera in the scene carries a RigidBody, so the physics components are needed
        // besides those of the UI and the game.
        register_physics_components(registry);
        make_engine();
    }

    // The camera is placed about 23 units from the target, well off the orbit's radius of 10, so a
    // camera that the orbit has not yet moved is easy to tell apart.
    void open_at(float pitch, float yaw) {
        open(0, R"({"objects": [
          {"id": 1, "name": "Target", "position": [2, 1, 3]},
          {"name": "Cam", "position": [0, 5, -20], "rotation": [)" +
                    std::to_string(pitch) + ", " + std::to_string(yaw) + R"(, 0],
           "components": [{"type": "OrbitView", "target": {"ref": 1}}, {"type": "RigidBody"}]}]})");
        frames(1); // the start step
    }

    OrbitView& view() { return *engine_->scene().find("Cam")->get_component<OrbitView>(); }
    Transform& cam() { return engine_->scene().find("Cam")->transform(); }
    Transform& target() { return engine_->scene().find("Target")->transform(); }
    // The orbit's own yaw and pitch, as the automation script reads them.
    float state(const char* name) {
        // Goes through the field's text form and parses it back, hence the small tolerances where
        // the result is compared.
        return std::stof(view().class_info().field(name)->text(view()));
    }
    // One frame with the pointer held and moved by (dx, dy) reference pixels, +dy down.
    void drag(float dx, float dy, int n = 1) {
        input.set_pointer_held(true);
        for (int i = 0; i < n; ++i) {
            input.add_pointer_delta({dx, dy});
            frames(1);
            // Clears the movement, which otherwise adds up: the second frame of a 10 pixel drag
            // would see 20. The pointer itself stays held after the call.
            input.end_frame();
        }
    }
    // Where the orbit puts the camera for this pitch and yaw.
    glm::vec3 orbit_position(float pitch, float yaw) {
        // Ten units back along the view direction, from wherever the target is now, so a test may
        // move the target first.
        return quat_from_euler({pitch, yaw, 0}) * glm::vec3(0, 0, -10) + target().position();
    }
};

void expect_near(glm::vec3 a, glm::vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-3f);
    EXPECT_NEAR(a.y, b.y, 1e-3f);
    EXPECT_NEAR(a.z, b.z, 1e-3f);
}

TEST(MouseAxes, AreThePointersMovementOneUnitPerTenPixelsUpPositive) {
    Input input;
    input.add_pointer_delta({30, -12});
    input.add_pointer_delta({5, 2}); // moves within one frame add up
    // 30 + 5 = 35 pixels give 3.5. Vertically -12 + 2 = -10 pixels, an upward move, give +1
    // because the sign is turned round.
    EXPECT_FLOAT_EQ(input.axis("Mouse X"), 3.5f);
    EXPECT_FLOAT_EQ(input.axis("Mouse Y"), 1.0f);
    input.add_pointer_delta({2000, 0});
    EXPECT_FLOAT_EQ(input.axis("Mouse X"), 203.5f); // not clamped like a stick
    input.end_frame();
    EXPECT_FLOAT_EQ(input.axis("Mouse X"), 0.0f);
}

TEST_F(Orbit, StartsFromItsOwnAnglesAndFreezesItsBodysRotation) {
    open_at(14, 35);
    EXPECT_NEAR(state("x"), 35.0f, 1e-3f);
    EXPECT_NEAR(state("y"), 14.0f, 1e-3f);
    EXPECT_TRUE(engine_->scene().find("Cam")->get_component<RigidBody>()->freezeRotation);
}

TEST_F(Orbit, WithThePointerUpNothingMovesEvenWhenTheTargetDoes) {
    open_at(14, 35);
    const glm::vec3 before = cam().position();
    target().set_position({50, 0, 50});
    frames(5);
    expect_near(cam().position(), before);
}

TEST_F(Orbit, HoldingWithoutDraggingKeepsTheAngleAndFollowsTheTarget) {
    open_at(14, 35);
    drag(0, 0);
    expect_near(cam().position(), orbit_position(14, 35));
    expect_near(cam().forward(), glm::normalize(target().position() - cam().position()));
    target().set_position({-4, 2, 9});
    drag(0, 0);
    expect_near(cam().position(), orbit_position(14, 35));
}

TEST_F(Orbit, APitchBelowTheHorizonReadsNearFullCircleAndTheFirstHeldFrameClampsItToTheTop) {
    open_at(-10, 0);
    // The scene's -10 is read back as 350. That is within one full circle, so it is not wrapped to
    // -10 but counts as above the upper limit of 80, and the first held frame cuts it to 80.
    EXPECT_NEAR(state("y"), 350.0f, 1e-3f);
    drag(0, 0);
    EXPECT_NEAR(state("y"), 80.0f, 1e-3f);
    expect_near(cam().position(), orbit_position(80, 0));
}

TEST_F(Orbit, DragsTurnAndTiltWithinTheLimits) {
    struct Case {
        const char* name;
        float dx, dy; // reference pixels per frame
        int frames;
        float x, y;
    };
    // Ten pixels are one axis unit, which turns the yaw by 5 degrees and the pitch by 2.4. So 20
    // frames upward would reach -48 but stop at -20, and 1666.6667 pixels make 400 degrees.
    // Wrapping comes before the limits: -400 becomes -40 and is then raised to -20, while 400
    // becomes 40 and stays.
    const std::vector<Case> cases = {
        {"right raises the yaw, 5 a frame per 10 pixels", 10, 0, 4, 20, 0},
        {"up lowers the pitch until it holds at the bottom", 0, -10, 20, 0, -20},
        {"down raises the pitch until it holds at the top", 0, 10, 50, 0, 80},
        {"a pitch of -400 in one move wraps to -40, then holds at -20", 0, -1666.6667f, 1, 0, -20},
        {"a pitch of 400 in one move wraps to 40", 0, 1666.6667f, 1, 0, 40},
        {"the yaw is never wrapped", 1000, 0, 10, 5000, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Reopening the scene gives every case fresh angles of 0. The previous drag left the
        // pointer held but cleared its movement, so the opening frame turns nothing.
        open_at(0, 0);
        drag(c.dx, c.dy, c.frames);
        EXPECT_NEAR(state("x"), c.x, 1e-2f);
        EXPECT_NEAR(state("y"), c.y, 1e-2f);
        expect_near(cam().position(), orbit_position(c.y, c.x));
    }
}

TEST_F(Orbit, DragsCountPointerMovementNotTime) {
    open_at(0, 0);
    engine_->set_time_scale(0.0f);
    // Two frames of 10 pixels at 5 degrees each give 10, although the time scale is 0. A view that
    // multiplied by the frame time would stay at 0.
    drag(10, 0, 2);
    EXPECT_NEAR(state("x"), 10.0f, 1e-3f);
}

} // namespace

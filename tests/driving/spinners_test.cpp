/*
 * Checks three props that spin about their own z, x and y axes at a rate per second of world time.
 * For each case the scene is reopened, which puts the props back at their starting tilt, then the
 * time scale is set and 60 frames are run. The result is compared with the starting rotation
 * followed by the expected turn.
 */
#include "driving/spinners.hpp"
#include "game/register_components.hpp"
#include "platform/ui/register_components.hpp"

#include "support/engine_fixture.hpp"

using namespace tarmac;
using namespace tarmac::testing;

namespace {

class Spinners : public EngineFixture {
  protected:
    Spinners() {
        register_ui_components(registry);
        register_game_components(registry);
        make_engine();
    }
    // Each prop starts tilted, so that a turn about the world axis instead of its own shows.
    void open_with(int table_speed) {
        open(0, R"({"objects": [
          {"name": "Z", "rotation": [30, 0, 0], "components": [{"type": "rotate"}]},
          {"name": "X", "rotation": [0, 30, 0], "components": [{"type": "rotate2"}]},
          {"name": "Y", "rotation": [0, 0, 30], "components": [{"type": "rotatett", "rotationSpeed": )" +
                    std::to_string(table_speed) + R"(}]}]})");
    }
    glm::quat rotation(const char* name) {
        return engine_->scene().find(name)->transform().rotation();
    }
};

void expect_same(glm::quat a, glm::quat b) {
    // A quaternion and its negative are the same rotation, so the sign of the dot product is
    // ignored. A magnitude of 1 means that both agree.
    EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.0f, 1e-5f);
}

TEST_F(Spinners, TurnInTheirOwnFrameByTheWorldClock) {
    struct Case {
        const char* name;
        int table_speed;
        float scale;
        float z, x, y; // degrees turned in one second, about each prop's own axis
    };
    // The table's speed comes from the scene; the other two props turn at a fixed 50 and -50
    // degrees per second, whatever the table does.
    const std::vector<Case> cases = {
        {"running", 15, 1.0f, 50, -50, 15},
        {"a negative table speed turns the other way", -15, 1.0f, 50, -50, -15},
        {"a table speed of 0 stands still", 0, 1.0f, 50, -50, 0},
        {"a frozen world stands still", 15, 0.0f, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open_with(c.table_speed);
        engine_->set_time_scale(c.scale);
        frames(60);
        // The turn stands on the right, which applies it in the tilted prop's own frame. The other
        // order would turn about the world axis and give a different result.
        expect_same(rotation("Z"), quat_from_euler({30, 0, 0}) * quat_from_euler({0, 0, c.z}));
        expect_same(rotation("X"), quat_from_euler({0, 30, 0}) * quat_from_euler({c.x, 0, 0}));
        expect_same(rotation("Y"), quat_from_euler({0, 0, 30}) * quat_from_euler({0, c.y, 0}));
    }
}

TEST_F(Spinners, TheFixedSpeedsCannotBeSetByAScene) {
    write("scenes/0.json",
          R"({"objects": [{"name": "Z", "components": [{"type": "rotate", "speed": 5}]}]})");
    EXPECT_FALSE(engine_->open_scene(0));
    // Must stop the test when there are no errors, because back() on an empty list is undefined.
    ASSERT_FALSE(errors().empty());
    EXPECT_NE(errors().back().find("speed"), std::string::npos) << errors().back();
}

} // namespace

#include "driving/cameras.hpp"
#include "game/register_components.hpp"
#include "platform/ui/register_components.hpp"

#include "support/engine_fixture.hpp"

using namespace tarmac;
using namespace tarmac::testing;

namespace {

class Cameras : public EngineFixture {
  protected:
    Cameras() {
        register_ui_components(registry);
        register_game_components(registry);
        make_engine();
        open(0, R"({"objects": [
          {"name": "Car", "tag": "Player", "position": [10, 0, 20], "rotation": [0, 10, 0]},
          {"name": "Chase", "position": [0, 3, 0], "rotation": [0, 350, 0], "components": [{"type": "followcemera"}]},
          {"name": "Map", "position": [0, 80, 0], "components": [{"type": "MinimapScript"}]},
          {"name": "Follower", "position": [0, 30, 0], "components": [{"type": "FollowTarget"}]}]})");
        frames(1, 0.0);
    }
    Transform& of(const char* name) { return engine_->scene().find(name)->transform(); }
};

void expect_near(glm::vec3 a, glm::vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-3f);
    EXPECT_NEAR(a.y, b.y, 1e-3f);
    EXPECT_NEAR(a.z, b.z, 1e-3f);
}

TEST(Blend, AnglesGoTheShortWayRound) {
    // The result is not wrapped: 350 plus half of the 20 degree gap is 360, and below, 10 minus
    // the whole gap is -10.
    EXPECT_FLOAT_EQ(angle_blend(350, 10, 0.5f), 360.0f); // through 0, not 180
    EXPECT_FLOAT_EQ(angle_blend(10, 350, 1.0f), -10.0f);
    // The weight is held to 0..1, so 2 lands on the end value and -1 stays at the start value.
    EXPECT_FLOAT_EQ(blend(0, 10, 2.0f), 10.0f);
    EXPECT_FLOAT_EQ(blend(0, 10, -1.0f), 0.0f);
}

TEST_F(Cameras, AFrozenChaseCameraKeepsYawAndHeightButStaysBehindAndLooks) {
    // The first frame ran with no time: yaw 350 and height 3 kept, 10 m behind along yaw 350.
    const glm::vec3 car{10, 0, 20};
    const glm::vec3 back = quat_from_euler({0, 350, 0}) * glm::vec3(0, 0, 1) * 10.0f;
    expect_near(of("Chase").position(), {car.x - back.x, 3, car.z - back.z});
    // The camera is at height 3 and the car at 0, so this direction also tilts down.
    expect_near(of("Chase").forward(), glm::normalize(car - of("Chase").position()));
}

TEST_F(Cameras, AFullBlendSnapsBehindTheCar) {
    followcemera& chase = *engine_->scene().find("Chase")->get_component<followcemera>();
    chase.rotationDamping = 8.0f;
    chase.heightDamping = 8.0f;
    frames(1, 0.25); // 8 x 0.25 s is past 1: snap to the car's yaw 10, across 0
    EXPECT_NEAR(of("Chase").euler_angles().y, 10.0f, 0.05f);
    EXPECT_NEAR(of("Chase").position().y, 5.0f, 1e-3f); // height damping 2 x 1 s: there
}

TEST_F(Cameras, TheMinimapSitsAboveTheCarTurnedWithItAtItsOwnHeight) {
    expect_near(of("Map").position(), {10, 80, 20});
    of("Car").set_euler_angles({0, 135, 0});
    engine_->set_time_scale(0.0f); // it does not use time: it follows a frozen car too
    frames(1);
    // Yaw comes from the car while pitch stays at 90, straight down.
    EXPECT_NEAR(of("Map").euler_angles().y, 135.0f, 0.05f);
    EXPECT_NEAR(of("Map").euler_angles().x, 90.0f, 0.05f);
    expect_near(of("Map").forward(), {0, -1, 0});
}

TEST_F(Cameras, APartialBlendSwingsTheChaseCameraPartWay) {
    frames(1, 0.1); // yaw 3 x 0.1 of the 20 degrees from 350 to 10; height 2 x 0.1 of 3 to 5
    const float yaw = 356.0f;
    EXPECT_NEAR(of("Chase").euler_angles().y, yaw, 0.05f);
    const glm::vec3 back = quat_from_euler({0, yaw, 0}) * glm::vec3(0, 0, 1) * 10.0f;
    expect_near(of("Chase").position(), {10 - back.x, 3.4f, 20 - back.z});
}

TEST_F(Cameras, TheFollowerBlendsAFixedShareEachTickAndRestsHighAboveAStandingCar) {
    frames(1, 0.02); // one physics tick: 0.4 of the way from (0, 30, 0), then the offset
    expect_near(of("Follower").position(), {4, 25.5f, 8});
    frames(250, 0.02);                                        // 0.6^250 of the gap is left: nothing
    expect_near(of("Follower").position(), {10, 18.75f, 20}); // not 7.5: offset / (0.02 x 20)
    expect_near(of("Follower").forward(), {0, -1, 0});
    EXPECT_TRUE(errors().empty());
}

TEST_F(Cameras, ACarDestroyedMidRaceLeavesTheChaseCameraWhereItIsAndTheOthersReportIt) {
    engine_->destroy(*engine_->scene().find("Car"));
    frames(1, 0.02); // it goes at the end of this frame
    const glm::vec3 chase = of("Chase").position();
    const glm::vec3 map = of("Map").position();
    frames(3, 0.02);
    expect_near(of("Chase").position(), chase);
    expect_near(of("Map").position(), map);
    int minimap = 0, follower = 0;
    for (const std::string& line : errors()) {
        minimap += line.find("MinimapScript.late_frame_tick") != std::string::npos;
        follower += line.find("FollowTarget.physics_tick") != std::string::npos;
    }
    EXPECT_EQ(minimap, 3); // every tick, as the car cannot come back
    EXPECT_EQ(follower, 3);
    EXPECT_EQ(errors().size(), 6u);
}

} // namespace

/*
 * Pins down the angle convention and the parent-child arithmetic of transforms. The Euler tests
 * turn angles in degrees into a quaternion and compare the axes it gives, or the angles read back
 * from it, with tables. The hierarchy tests move objects of a real scene and compare the poses and
 * axes that result.
 */
#include "platform/core/transform.hpp"

#include "support/engine_fixture.hpp"

#include <glm/gtc/epsilon.hpp>

using namespace tarmac;

namespace {

void expect_near(glm::vec3 a, glm::vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Euler, TheGamesConventionHolds) {
    struct Case {
        glm::vec3 euler;
        glm::vec3 forward;
        glm::vec3 up;
    };
    // In the last row, with pitch 30 and yaw 45, forward is (cos 30 * sin 45, -sin 30, cos 30 *
    // cos 45), so x and z are 0.866 * 0.707 = 0.612.
    const std::vector<Case> cases = {
        {{0, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {{0, 90, 0}, {1, 0, 0}, {0, 1, 0}}, // positive yaw turns +z towards +x
        {{0, 180, 0}, {0, 0, -1}, {0, 1, 0}},
        {{90, 0, 0}, {0, -1, 0}, {0, 0, 1}},  // pitch 90 looks straight down
        {{90, 90, 0}, {0, -1, 0}, {1, 0, 0}}, // ... turned with the heading
        {{0, 0, 90}, {0, 0, 1}, {-1, 0, 0}},  // roll about the forward axis
        {{30, 45, 0}, {0.612372f, -0.5f, 0.612372f}, {0.353553f, 0.866025f, 0.353553f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::vector<float>{c.euler.x, c.euler.y, c.euler.z}));
        const glm::quat q = quat_from_euler(c.euler);
        expect_near(q * glm::vec3(0, 0, 1), c.forward);
        expect_near(q * glm::vec3(0, 1, 0), c.up);
    }
}

TEST(Euler, AnglesReadBackInZeroTo360) {
    // Straight up or down, yaw and roll turn about the same axis and cannot be told apart, so the
    // 90 degree row fixes which of the two gets the angle.
    const std::vector<std::pair<glm::vec3, glm::vec3>> cases = {
        {{0, -90, 0}, {0, 270, 0}}, {{10, 20, 30}, {10, 20, 30}}, {{-10, 370, -30}, {350, 10, 330}},
        {{0, 0, 0}, {0, 0, 0}},     {{90, 30, 0}, {90, 30, 0}}, // straight down keeps the heading
    };
    for (const auto& [in, out] : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::vector<float>{in.x, in.y, in.z}));
        expect_near(euler_from_quat(quat_from_euler(in)), out, 2e-3f);
    }
}

class Hierarchy : public tarmac::testing::EngineFixture {
  protected:
    Hierarchy() { make_engine(); }
};

TEST_F(Hierarchy, ParentingKeepsTheWorldPoseOrTheLocalOne) {
    Scene& scene = engine_->scene();
    GameObject& table = scene.create_object("Turntable");
    table.transform().set_position({10, 0, 0});
    table.transform().set_euler_angles({0, 90, 0});
    GameObject& car = scene.create_object("Car");
    car.transform().set_position({10, 0, 5});
    car.transform().set_parent(&table, true);
    expect_near(car.transform().position(), {10, 0, 5});
    // With the table at yaw 90 its local +x points along world -z, so the car's world offset of
    // (0, 0, 5) is (-5, 0, 0) in the table's space.
    expect_near(car.transform().local_position(), {-5, 0, 0});
    // The child turns with its parent.
    table.transform().rotate_local({0, 90, 0});
    expect_near(car.transform().position(), {15, 0, 0});
    // The car kept world yaw 0 when it was attached, so it shows just the table's further 90
    // degrees.
    expect_near(car.transform().euler_angles(), {0, 90, 0}, 2e-3f);

    GameObject& badge = scene.create_object("Badge");
    badge.transform().set_local_position({0, 1, 0});
    // False keeps the local numbers instead, so the badge jumps to 1 m above the car.
    badge.transform().set_parent(&car, false);
    expect_near(badge.transform().local_position(), {0, 1, 0});
    expect_near(badge.transform().position(), {15, 1, 0});
    badge.transform().set_parent(nullptr, true);
    expect_near(badge.transform().position(), {15, 1, 0});
}

TEST_F(Hierarchy, LookAtPointsPlusZAtTheTarget) {
    GameObject& cam = engine_->scene().create_object("Camera");
    cam.transform().set_position({0, 5, -10});
    cam.transform().look_at({0, 0, 0});
    expect_near(cam.transform().forward(), glm::normalize(glm::vec3(0, -5, 10)));
    EXPECT_NEAR(cam.transform().right().y, 0.0f, 1e-5f); // no roll: up stays up
    EXPECT_GT(cam.transform().up().y, 0.0f);
}

} // namespace

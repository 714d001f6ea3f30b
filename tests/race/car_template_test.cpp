// The shipped car templates, driven flat out through a finish-like trigger: the first of the
// car to reach it is always its "CarPos" collider, so a finish can tell the player's win from
// any other part of the car arriving.
#include "driving/car_user_control.hpp"
#include "game/register_components.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/physics/register_components.hpp"
#include "platform/render/register_components.hpp"
#include "platform/ui/register_components.hpp"
#include "platform/ui/ui_system.hpp"

#include "support/engine_fixture.hpp"

using namespace tarmac;
using namespace tarmac::testing;

namespace {

// Writes down the tag of everything that enters its trigger or bumps into it.
class FinishProbe : public Component {
  public:
    static void describe(Schema<FinishProbe>&) {}
    void on_trigger_enter(const Contact& c) override { entered.emplace_back(c.tag); }
    void on_collision_begin(const Contact& c) override { bumped.emplace_back(c.tag); }
    std::vector<std::string> entered;
    std::vector<std::string> bumped;
};

class CarTemplates : public EngineFixture {
  protected:
    CarTemplates() {
        register_ui_components(registry);
        register_game_components(registry);
        register_physics_components(registry);
        register_render_components(registry);
        registry.add<FinishProbe>("FinishProbe");
        make_engine();
        engine_->set_physics(std::make_unique<PhysicsWorld>());
        // The templates and the models they draw.
        for (const char* folder : {"templates", "models"})
            copy_shipped(folder);
    }
};

TEST_F(CarTemplates, TheNoseReachesAFinishFirstAtTopSpeed) {
    for (int pointer = 0; pointer < 5; ++pointer) {
        SCOPED_TRACE("car " + std::to_string(pointer));
        prefs.set_int("pointer", pointer);
        open(0, R"({"objects": [
          {"id": 1, "template": "vehicle_catalogue"},
          {"id": 2, "name": "Start", "position": [0, 1, 0]},
          {"name": "Setup", "components": [{"type": "Gamemanegar", "list": {"ref": 1}, "StartPoinnt": {"ref": 2}}]},
          {"name": "Ground", "position": [0, -0.5, 1000], "scale": [100, 1, 2400], "components": [{"type": "BoxCollider"}]},
          {"name": "Finish", "position": [0, 1, 1400],
           "components": [{"type": "BoxCollider", "size": [30, 6, 0.5], "isTrigger": true}, {"type": "FinishProbe"}]},
          {"name": "Forward", "components": [{"type": "UiRect"}, {"type": "ForwardButton"}]},
          {"name": "BackWard", "components": [{"type": "UiRect"}, {"type": "BackButton"}]}]})");
        frames(30);
        UiSystem ui(*engine_);
        ui.pointer_down(0, *engine_->scene().find("Forward"));
        const FinishProbe& finish = *engine_->scene().find("Finish")->get_component<FinishProbe>();
        const CarPhysics& car = *engine_->scene().find("Car(Clone)")->get_component<CarPhysics>();
        float speed_at_finish = 0.0f;
        for (int frame = 0; frame < 60 * 90 && finish.entered.empty(); ++frame) {
            frames(1);
            speed_at_finish = car.current_speed_mph();
        }
        ASSERT_FALSE(finish.entered.empty()) << "the car never reached the finish";
        EXPECT_EQ(finish.entered.front(), "CarPos")
            << ::testing::PrintToString(finish.entered) << " at " << speed_at_finish;
        EXPECT_GT(speed_at_finish, 70.0f); // well on its way to its top speed
        EXPECT_TRUE(errors().empty()) << errors().front();
    }
}

// The nose touches triggers only: a wall ahead is met by the car's body, which stops there.
TEST_F(CarTemplates, TheNoseGoesThroughWallsAndTheBodyStops) {
    open(0, R"({"objects": [
      {"id": 1, "template": "vehicle_catalogue"},
      {"id": 2, "name": "Start", "position": [0, 1, 0]},
      {"name": "Setup", "components": [{"type": "Gamemanegar", "list": {"ref": 1}, "StartPoinnt": {"ref": 2}}]},
      {"name": "Ground", "position": [0, -0.5, 100], "scale": [100, 1, 400], "components": [{"type": "BoxCollider"}]},
      {"name": "Wall", "position": [0, 1, 60],
       "components": [{"type": "BoxCollider", "size": [30, 3, 1]}, {"type": "FinishProbe"}]},
      {"name": "Forward", "components": [{"type": "UiRect"}, {"type": "ForwardButton"}]},
      {"name": "BackWard", "components": [{"type": "UiRect"}, {"type": "BackButton"}]}]})");
    frames(30);
    UiSystem ui(*engine_);
    ui.pointer_down(0, *engine_->scene().find("Forward"));
    frames(60 * 8);
    const FinishProbe& wall = *engine_->scene().find("Wall")->get_component<FinishProbe>();
    ASSERT_FALSE(wall.bumped.empty()) << "the car never reached the wall";
    EXPECT_EQ(wall.bumped, std::vector<std::string>{"Player"});
    const float z = engine_->scene().find("Car(Clone)")->transform().position().z;
    // The body's front (1.9 m ahead of the car's centre) at the wall's face, give or take a
    // bounce; a nose that bumped would have stopped it over a metre short.
    EXPECT_NEAR(z, 60.0f - 0.5f - 1.9f, 0.5f);
}

} // namespace

// The shipped cars' look as they drive: brake lights while braking, skid marks and smoke in a
// handbrake slide, and the chase camera's lens and shake.
#include "driving/car_look.hpp"
#include "flow/register_components.hpp"
#include "game/register_components.hpp"
#include "platform/physics/car_physics.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/physics/register_components.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/register_components.hpp"
#include "platform/ui/register_components.hpp"
#include "platform/ui/ui_system.hpp"

#include "support/engine_fixture.hpp"

#include <algorithm>

using namespace tarmac;
using namespace tarmac::testing;

namespace {

class CarLookTest : public EngineFixture {
  protected:
    CarLookTest() {
        register_ui_components(registry);
        register_physics_components(registry);
        register_render_components(registry);
        register_game_components(registry);
        make_engine();
        engine_->set_physics(std::make_unique<PhysicsWorld>());
        for (const char* folder : {"templates", "models"})
            copy_shipped(folder);
        open(0, R"({"objects": [
          {"id": 1, "template": "vehicle_catalogue"},
          {"id": 2, "name": "Start", "position": [0, 1, 0]},
          {"name": "Setup", "components": [{"type": "Gamemanegar", "list": {"ref": 1}, "StartPoinnt": {"ref": 2}}]},
          {"name": "Ground", "position": [0, -0.5, 200], "scale": [400, 1, 800], "components": [{"type": "BoxCollider"}]},
          {"name": "Camera", "position": [0, 4, -9], "components": [{"type": "Camera"}, {"type": "ChaseCameraFeel"}]},
          {"name": "Forward", "components": [{"type": "UiRect"}, {"type": "ForwardButton"}]},
          {"name": "BackWard", "components": [{"type": "UiRect"}, {"type": "BackButton"}]}]})");
        EXPECT_TRUE(errors().empty()) << errors().front();
        ui_system = std::make_unique<UiSystem>(*engine_);
        frames(30);
    }
    GameObject& car() { return *engine_->scene().find("Car(Clone)"); }
    float brake_glow() {
        return engine_->scene().find_any("Body")->get_component<ModelRenderer>()->brake;
    }
    const ChaseCameraFeel& feel() {
        return *engine_->scene().find("Camera")->get_component<ChaseCameraFeel>();
    }
    void hold(const char* pedal, bool down) {
        GameObject& button = *engine_->scene().find(pedal);
        if (down)
            ui_system->pointer_down(0, button);
        else
            ui_system->pointer_up(0, &button);
    }
    std::unique_ptr<UiSystem> ui_system;
};

TEST_F(CarLookTest, BrakeLightsGlowWhileTheCarBrakesAndTheLensWidensWithSpeed) {
    EXPECT_EQ(brake_glow(), 0.0f);
    EXPECT_NEAR(feel().lens(), 0.0f, 0.01f);
    hold("Forward", true);
    frames(60 * 4);
    EXPECT_EQ(brake_glow(), 0.0f);
    const float lens_at_speed = feel().lens();
    EXPECT_GT(lens_at_speed, 1.0f); // degrees wider at speed
    EXPECT_LE(lens_at_speed, 10.0f);
    hold("Forward", false);
    hold("BackWard", true);
    frames(3);
    EXPECT_EQ(brake_glow(), 1.0f);
    hold("BackWard", false);
    frames(30);
    EXPECT_EQ(brake_glow(), 0.0f);
    // Braked to a crawl, the lens closes again.
    const CarPhysics& physics = *car().get_component<CarPhysics>();
    hold("BackWard", true);
    for (int i = 0; i < 600 && physics.current_speed_mph() > 5.0f; ++i)
        frames(1);
    hold("BackWard", false);
    frames(90);
    EXPECT_LT(feel().lens(), lens_at_speed * 0.2f);
}

TEST_F(CarLookTest, AHandbrakeSlideLeavesSkidMarksAndSmoke) {
    const SkidMarks& marks = *car().get_component<SkidMarks>();
    const TyreSmoke& smoke = *car().get_component<TyreSmoke>();
    hold("Forward", true);
    frames(60 * 3);
    EXPECT_EQ(marks.count(), 0u); // a straight run leaves nothing
    EXPECT_EQ(smoke.alive(), 0u);
    input.set_key("space", true);
    input.set_axis("Horizontal", "test", 1.0f);
    frames(60);
    EXPECT_GT(marks.count(), 4u);
    EXPECT_GT(smoke.alive(), 4u);
    EXPECT_LE(marks.count(), SkidMarks::capacity);
}

TEST_F(CarLookTest, TheCameraShakesWhenTheSpringsTakeAJolt) {
    frames(180); // settled from its drop onto the start
    EXPECT_LT(feel().shake_now(), 1e-3f); // standing still on the flat
    // Dropped from 0.8 m onto its springs (the physics takes the moved object as a teleport).
    car().transform().set_position(car().transform().position() + glm::vec3(0, 0.8f, 0));
    float most = 0.0f;
    for (int i = 0; i < 60; ++i) {
        frames(1);
        most = std::max(most, feel().shake_now());
    }
    // The shake rose on landing, never past its limit, and has died down two seconds later.
    EXPECT_GT(most, 0.01f);
    EXPECT_LE(most, feel().shake);
    frames(60);
    EXPECT_LT(feel().shake_now(), most * 0.05f);
}

} // namespace

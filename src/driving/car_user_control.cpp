#include "driving/car_user_control.hpp"

#include "platform/core/engine.hpp"
#include "platform/input/input.hpp"

namespace tarmac {

void CarUserControl::describe(Schema<CarUserControl>& s) {
    s.field("carPrice", &CarUserControl::carPrice)
        .field("carName", &CarUserControl::carName)
        .state("m_Car", &CarUserControl::m_Car)
        .state("input", &CarUserControl::input)
        .state("forwarButton", &CarUserControl::forwarButton)
        .state("backButton", &CarUserControl::backButton)
        .state("handbrake", &CarUserControl::handbrake)
        .op("Forward", &CarUserControl::Forward)
        .op("Backward", &CarUserControl::Backward)
        .op("PointerUP", &CarUserControl::PointerUP);
}

void CarUserControl::Forward() {
    input = 1;
}
void CarUserControl::Backward() {
    input = -1;
}
void CarUserControl::PointerUP() {
    input = 0;
}

void CarUserControl::awake() {
    m_Car = Ref<CarPhysics>(game_object().get_component<CarPhysics>());
}

namespace {

// Throws instead of returning null, so start() can use the result unchecked and a missing pedal
// ends it before either hand-over.
GameObject& object_named(Scene& scene, const char* name) {
    if (GameObject* o = scene.find(name)) return *o;
    throw ConfigError(std::string("no object named \"") + name + "\"");
}

} // namespace

void CarUserControl::start() {
    // The lookups stop the hand-over at the first that fails (the showroom has no pedals).
    Scene& scene = game_object().scene();
    backButton =
        Ref<BackButton>(object_named(scene, BackButton::object_name).get_component<BackButton>());
    forwarButton = Ref<ForwardButton>(
        object_named(scene, ForwardButton::object_name).get_component<ForwardButton>());
    // The current buttons of the process, which in a level are the ones just found.
    BackButton::instance->SetPlayer(game_object());
    ForwardButton::instance->SetPlayer(game_object());
}

void CarUserControl::physics_tick() {
    Input& in = engine().input();
    const float steering = in.axis("Horizontal");
    handbrake = in.key("space") ? 1.0f : 0.0f;
    const auto pedal = static_cast<float>(input);
    // One pedal: forward drives, back brakes and then reverses.
    m_Car->drive({steering, pedal, pedal, handbrake});
}

} // namespace tarmac

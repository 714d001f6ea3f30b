#pragma once

#include "driving/pedal_buttons.hpp"
#include "platform/core/schema.hpp"
#include "platform/physics/car_physics.hpp"

namespace tarmac {

// On every car template: the car entry (name and price, which the showroom lists and the store
// keys ownership by) and the player's driving input, handed to the car physics controller on
// the same object once per physics tick.
class CarUserControl : public Component {
  private:
    Ref<CarPhysics> m_Car;           // the controller on this object, taken when it wakes
    std::int32_t input = 0;          // pedal state: 1 forward, -1 back, 0 released
    Ref<ForwardButton> forwarButton; // found by name before the first frame tick
    Ref<BackButton> backButton;

  public:
    std::int32_t carPrice = 0; // coins
    std::string carName;       // shown in the showroom; the key of the car's ownership entry

  private:
    float handbrake = 0.0f; // the latest physics tick's handbrake: 1 while space is held

  public:
    static void describe(Schema<CarUserControl>& s);

    void Forward();   // pedal state 1
    void Backward();  // pedal state -1
    void PointerUP(); // pedal state 0

    void awake() override;
    void start() override;
    void physics_tick() override;
};

} // namespace tarmac

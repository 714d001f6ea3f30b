/*
 * Turns pointer events into calls on the bound car: a press sets its direction and a release
 * clears it.
 */
#include "driving/pedal_buttons.hpp"

#include "driving/car_user_control.hpp"

namespace tarmac {

template <class Self> void PedalButton<Self>::SetPlayer(GameObject& player) {
    car = Ref<CarUserControl>(player.get_component<CarUserControl>());
}

template <class Self> void PedalButton<Self>::awake() {
    // A second button that wakes while the first is alive leaves the instance alone, so cars keep
    // binding to the first.
    if (!instance.alive()) instance = Ref<Self>(static_cast<Self*>(this));
}

// The template's members are defined here and not in the header, so both kinds are instantiated
// here for other files to link against.
template class PedalButton<ForwardButton>;
template class PedalButton<BackButton>;

void ForwardButton::describe(Schema<ForwardButton>& s) {
    s.state("car", &ForwardButton::car);
}

// A press or release on a button that holds no car changes nothing.
void ForwardButton::on_pointer_down(int) {
    if (CarUserControl* c = car.try_get()) c->Forward();
}
void ForwardButton::on_pointer_up(int) {
    if (CarUserControl* c = car.try_get()) c->PointerUP();
}

void BackButton::describe(Schema<BackButton>& s) {
    s.state("car", &BackButton::car);
}

void BackButton::on_pointer_down(int) {
    if (CarUserControl* c = car.try_get()) c->Backward();
}
void BackButton::on_pointer_up(int) {
    if (CarUserControl* c = car.try_get()) c->PointerUP();
}

} // namespace tarmac

#include "driving/register_components.hpp"

#include "driving/cameras.hpp"
#include "driving/car_user_control.hpp"
#include "driving/lights.hpp"
#include "driving/pedal_buttons.hpp"
#include "driving/playoptionscr.hpp"
#include "driving/steering_control.hpp"

namespace tarmac {

void register_driving_components(ComponentRegistry& registry) {
    registry.add<playoptionscr>("playoptionscr");
    registry.add<CarUserControl>("CarUserControl");
    registry.add<ForwardButton>("ForwardButton");
    registry.add<BackButton>("BackButton");
    registry.add<SteeringControl>("SteeringControl");
    registry.add<Lighton>("Lighton");
    registry.add<Lightcontrol>("Lightcontrol");
    registry.add<Disco>("Disco");
    registry.add<FixedButton>("FixedButton");
    registry.add<followcemera>("followcemera");
    registry.add<MinimapScript>("MinimapScript");
}

} // namespace tarmac

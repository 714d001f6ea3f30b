/*
 * Binds the driving component classes to the names the registry knows them by. The class is the
 * template argument and the name a separate string, so renaming a class in C++ does not by itself
 * change its registered name.
 */
#include "driving/register_components.hpp"

#include "driving/analogue_speed_behaviour.hpp"
#include "driving/cameras.hpp"
#include "driving/car_look.hpp"
#include "driving/car_user_control.hpp"
#include "driving/coin.hpp"
#include "driving/lights.hpp"
#include "driving/orbit_view.hpp"
#include "driving/pedal_buttons.hpp"
#include "driving/playoptionscr.hpp"
#include "driving/score.hpp"
#include "driving/spinners.hpp"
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
    registry.add<FollowTarget>("FollowTarget");
    registry.add<OrbitView>("OrbitView");
    // rotate and rotate2 are aliases of two FixedSpinner instantiations, so they are distinct
    // types and each needs its own entry. A spinner about a further axis needs an entry here and
    // an explicit instantiation in spinners.cpp.
    registry.add<rotate>("rotate");
    registry.add<rotate2>("rotate2");
    registry.add<rotatett>("rotatett");
    registry.add<AnalogueSpeedBehaviour>("AnalogueSpeedBehaviour");
    registry.add<score>("score");
    registry.add<Coin>("Coin");
    registry.add<CarLook>("CarLook");
    registry.add<ChaseCameraFeel>("ChaseCameraFeel");
}

} // namespace tarmac

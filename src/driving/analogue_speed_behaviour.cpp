/*
 * Looks up the player's physics controller once at the start, then on each frame copies its speed
 * into a field and refreshes the speed label, the gear label and the needle. The needle is turned
 * from the stored speed, not from the controller, so the speed has to be stored before
 * updateNeedle runs. Called on its own as an op, updateNeedle redraws the last stored speed.
 */
#include "driving/analogue_speed_behaviour.hpp"

#include "platform/core/engine.hpp"

#include <string>

namespace tarmac {

void AnalogueSpeedBehaviour::describe(Schema<AnalogueSpeedBehaviour>& s) {
    s.field("neddel", &AnalogueSpeedBehaviour::neddel)
        .field("list", &AnalogueSpeedBehaviour::list)
        .field("pk", &AnalogueSpeedBehaviour::pk)
        .field("uk", &AnalogueSpeedBehaviour::uk)
        .field("Text", &AnalogueSpeedBehaviour::Text)
        .state("desiredposition", &AnalogueSpeedBehaviour::desiredposition) // degrees
        .field("vechhilespeed", &AnalogueSpeedBehaviour::vechhilespeed)     // mph
        .field("gearnum", &AnalogueSpeedBehaviour::gearnum)
        .op("updateNeedle", &AnalogueSpeedBehaviour::updateNeedle);
}

void AnalogueSpeedBehaviour::start() {
    // Without a car there is nothing to read: every frame tick then reports the missing
    // controller and the read-outs keep what the scene gave them.
    GameObject* car = game_object().scene().find_with_tag("Player");
    pk = Ref<CarPhysics>(car ? car->get_component<CarPhysics>() : nullptr);
}

void AnalogueSpeedBehaviour::frame_tick() {
    if (!pk.is_set())
        throw ConfigError("no car physics controller: no object tagged \"Player\" carried one");
    const std::int32_t gear = pk->current_gear() + 1;
    vechhilespeed = pk->current_speed_mph();
    Text->text = format_whole(vechhilespeed);
    gearnum->text = std::to_string(gear);
    updateNeedle();
}

void AnalogueSpeedBehaviour::updateNeedle() {
    desiredposition = minAngle - maxAngle;
    // The sweep is 113 - (-190) = 303 degrees, so 150 mph gives 113 - 0.5 * 303 = -38.5.
    const float z = minAngle - (vechhilespeed / 300.0f) * desiredposition;
    neddel->transform().set_euler_angles({0.0f, 0.0f, z});
}

} // namespace tarmac

/*
 * Exposes a single operation, StartGameButton, which leaves the showroom by loading the main menu
 * scene.
 */
#include "progression/rotatecar.hpp"

#include "flow/scene_catalogue.hpp"
#include "platform/core/engine.hpp"

namespace tarmac {

void rotatecar::describe(Schema<rotatecar>& s) {
    s.op("StartGameButton", &rotatecar::StartGameButton);
}

void rotatecar::StartGameButton() {
    engine().load_scene(scenes::main_menu);
}

} // namespace tarmac

/*
 * Ties each UI component type to its registered name; the names match the classes except for
 * UiImage, which goes in as "Image".
 */
#include "platform/ui/register_components.hpp"

#include "platform/ui/on_screen_controls.hpp"
#include "platform/ui/widgets.hpp"

namespace tarmac {

void register_ui_components(ComponentRegistry& registry) {
    registry.add<UiRect>("UiRect");
    registry.add<Label>("Label");
    registry.add<UiImage>("Image");
    registry.add<Button>("Button");
    registry.add<Slider>("Slider");
    registry.add<OnScreenControls>("OnScreenControls");
}

} // namespace tarmac

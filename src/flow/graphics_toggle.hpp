#pragma once

#include "platform/core/schema.hpp"
#include "platform/ui/widgets.hpp"

namespace tarmac {

// The main menu's graphics button: steps the setting through auto (the game measures and
// picks), high (the sun's shadow map) and low (blob shadows), remembered across runs.
class GraphicsToggle : public Component {
  public:
    static void describe(Schema<GraphicsToggle>& s);

    Ref<Label> label; // shows "Graphics: auto", "Graphics: high" or "Graphics: low"

    void Toggle();
    void frame_tick() override;
};

} // namespace tarmac

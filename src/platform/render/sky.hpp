#pragma once

#include <optional>
#include <string>

#include "platform/core/schema.hpp"
#include "platform/render/frame.hpp"

namespace tarmac {

// The mood of a scene's air: the sky's colours and clouds together with the light that goes
// with them. The sun still shines from where the scene's DirectionalLight points.
struct SkyMood {
    SkySettings sky;
    glm::vec3 light_colour{1.0f};
    float light_intensity = 1.0f;
    glm::vec3 ambient{0.4f};
    float fog_start = 100.0f, fog_end = 500.0f; // metres; the fog is the horizon's colour
};

// "day", "dusk", "overcast" or "night"; nothing for another name.
std::optional<SkyMood> sky_mood(std::string_view name);

// A scene's sky. With one, the scene's light takes the mood's colours and its fog the colour
// of the horizon, so that far things melt into the sky behind them.
class Sky : public Component {
  public:
    static void describe(Schema<Sky>& s);

    std::string mood = "day";

    // A mood we do not have is reported once, here; the scene then keeps a day sky.
    void awake() override;

    // The mood applied to the scene's light.
    void apply(LightSettings& light, SkySettings& sky) const;
};

} // namespace tarmac

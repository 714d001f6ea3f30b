#pragma once

#include <optional>
#include <string>

#include <glm/glm.hpp>

#include "platform/core/schema.hpp"
#include "platform/render/frame.hpp"

namespace tarmac {

// The sun of a scene, shining along its object's +z, with the sky's ambient light and the
// haze that hides the far end of the track. The first active one in the scene is used.
class DirectionalLight : public Component {
  public:
    static void describe(Schema<DirectionalLight>& s);

    glm::vec4 color{1.0f, 0.96f, 0.88f, 1.0f}; // RGB 0..1; alpha is ignored
    float intensity = 1.0f;
    glm::vec4 ambient{0.35f, 0.38f, 0.45f, 1.0f}; // light from everywhere, RGB 0..1
    std::string fog = "none";                     // "none", "linear" or "exponential"
    glm::vec4 fogColor{0.62f, 0.7f, 0.8f, 1.0f};
    float fogStart = 50.0f;   // metres; linear fog begins here
    float fogEnd = 300.0f;    // metres; linear fog hides everything from here on
    float fogDensity = 0.01f; // exponential: fraction of the view lost per metre

    void awake() override;

    LightSettings settings() const;
};

std::optional<FogMode> fog_mode_named(std::string_view name);

} // namespace tarmac

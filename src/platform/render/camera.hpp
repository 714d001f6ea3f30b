#pragma once

#include <optional>
#include <string>

#include <glm/glm.hpp>

#include "platform/core/schema.hpp"
#include "platform/render/frame.hpp"

namespace tarmac {

// A view of the world from its object, looking along the object's +z with its +y up: the
// chase camera fills the screen, the minimap draws in a corner over it.
class Camera : public Component {
  public:
    static void describe(Schema<Camera>& s);

    float fieldOfView = 60.0f; // degrees, vertical
    bool orthographic = false;
    float orthographicSize = 5.0f; // half the view's height, metres
    // x, y, width, height as fractions of the screen, from its bottom left.
    glm::vec4 viewportRect{0.0f, 0.0f, 1.0f, 1.0f};
    float depth = 0.0f;               // lower depths draw first
    float nearClip = 0.3f;            // metres
    float farClip = 1000.0f;          // metres
    std::string clearFlags = "color"; // "color", "depth" (draw over lower cameras) or "nothing"
    glm::vec4 backgroundColor{0.19f, 0.3f, 0.47f, 1.0f};
    // Whether the light's fog applies. Orthographic views (the minimap) are never fogged:
    // their distance to the ground says nothing about how far the driver can see.
    bool fog = true;

    void awake() override;

    // What the renderer needs of this camera now, from its object's world pose.
    CameraView view() const;

    // The feel of speed, set while running and never written to the object: a lens a little
    // wider than fieldOfView and a small shake of the eye, in the camera's own axes (metres).
    void set_feel(float extra_field_of_view, glm::vec3 shake) {
        m_extra_fov = extra_field_of_view;
        m_shake = shake;
    }

  private:
    float m_extra_fov = 0.0f;
    glm::vec3 m_shake{0.0f};
};

std::optional<ClearMode> clear_mode_named(std::string_view name);

} // namespace tarmac

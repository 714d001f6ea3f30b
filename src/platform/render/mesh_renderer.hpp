#pragma once

#include <memory>
#include <optional>
#include <string>

#include <glm/glm.hpp>

#include "platform/core/schema.hpp"
#include "platform/render/mesh_data.hpp"

namespace tarmac {

// Draws a mesh at its object's transform: one of the built-in shapes, or a mesh built in code
// (a track) handed over with set_mesh().
class MeshRenderer : public Component {
  public:
    static void describe(Schema<MeshRenderer>& s);

    std::string mesh = "box";   // "box", "cylinder", "sphere", "plane", or "generated"
    glm::vec4 color{1.0f};      // RGB multiplies the mesh; alpha is ignored
    bool blobShadow = false;    // a soft shadow on the ground under it (cars)
    glm::vec2 shadowSize{0.0f}; // metres across and along; 0: a little more than the mesh
    float shadowDrop = 0.0f;    // metres from the mesh's underside down to the ground
    float shadowOpacity = 0.55f;

    // A scene naming a shape we do not have is told so once, when the object wakes.
    void awake() override;

    // A mesh made in code, checked here (ConfigError when inconsistent) and uploaded the first
    // time it is drawn; renderers given the same data share one upload.
    void set_mesh(MeshData data);
    void set_mesh(std::shared_ptr<const MeshData> data);
    const std::shared_ptr<const MeshData>& generated() const { return m_generated; }

    // The built-in shape `mesh` names; nothing for "generated" or a name we do not know.
    std::optional<PrimitiveKind> primitive() const;
    // The box around the mesh in its own space (the generated one's, or the shape's).
    glm::vec3 bounds_min() const;
    glm::vec3 bounds_max() const;

  private:
    std::shared_ptr<const MeshData> m_generated;
    glm::vec3 m_generated_min{0.0f}, m_generated_max{0.0f};
};

std::optional<PrimitiveKind> primitive_named(std::string_view name);

} // namespace tarmac

#pragma once

#include <memory>
#include <optional>
#include <string>

#include <glm/glm.hpp>

#include "platform/core/schema.hpp"
#include "platform/render/mesh_data.hpp"
#include "platform/render/picture.hpp"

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
    std::string texture;         // a picture of data/textures, without ".png"; "" none
    float textureScale = 0.0f;   // metres a repeat along the world's axes; 0: the mesh's uvs
    float gloss = 0.0f;          // 0 matte .. 1 polished
    glm::vec4 emission{0.0f};    // light of its own, RGB 0..1 (lamps, lit windows)
    bool castShadows = true;     // into the shadow map (high setting)

    // A scene naming a shape or texture we do not have is told so once, when the object
    // wakes; the mesh then draws untextured.
    void awake() override;

    // The picture `texture` names, once awake has read it.
    const std::shared_ptr<const Picture>& picture() const { return m_picture; }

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
    std::shared_ptr<const Picture> m_picture;
    std::shared_ptr<const MeshData> m_generated;
    glm::vec3 m_generated_min{0.0f}, m_generated_max{0.0f};
};

std::optional<PrimitiveKind> primitive_named(std::string_view name);

} // namespace tarmac

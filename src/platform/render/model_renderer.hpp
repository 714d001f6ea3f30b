#pragma once

#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "platform/core/schema.hpp"
#include "platform/render/model_data.hpp"

namespace tarmac {

// Draws a glTF model of data/models at its object: the whole model, or one node of it with
// what hangs under it (a car's wheel, drawn at the wheel object the car controller turns; the
// node's own place in the model gives way to the object's).
class ModelRenderer : public Component {
  public:
    static void describe(Schema<ModelRenderer>& s);

    std::string model;         // the file's name without ".glb"
    std::string node;          // "" the whole model; else the node drawn
    glm::vec4 color{1.0f};     // the paint: multiplies the materials whose name starts "paint"
    bool castShadows = true;   // into the shadow map (high setting)
    bool blobShadow = false;   // a soft shadow under it on the low setting
    glm::vec2 shadowSize{0.0f}; // metres across and along; 0: a little more than the model
    float shadowDrop = 0.0f;    // metres from the model's underside down to the ground
    float shadowOpacity = 0.55f;
    float brake = 0.0f; // 0..1: how brightly the "brake" materials glow (the car's look sets it)

    // Reads the model (once per process); a bad file or node name is reported once, here, and
    // the renderer then draws nothing.
    void awake() override;

    const std::shared_ptr<const ModelData>& data() const { return m_data; }
    // The node drawn, or -1 for the whole model.
    int node_index() const { return m_node; }
    // The box around what is drawn, in the object's own space.
    glm::vec3 bounds_min() const { return m_min; }
    glm::vec3 bounds_max() const { return m_max; }

  private:
    std::shared_ptr<const ModelData> m_data;
    int m_node = -1;
    glm::vec3 m_min{0.0f}, m_max{0.0f};
};

} // namespace tarmac

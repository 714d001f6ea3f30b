/*
 * Connects a scene object's mesh settings to the geometry and picture to be drawn. The `mesh`
 * string decides everything: a built-in name selects a shape with a fixed box, while "generated"
 * selects data handed over in code, whose box is measured on arrival. Waking checks that string
 * and loads the picture; handing over data sets the string itself, so the two ways in agree.
 */
#include "platform/render/mesh_renderer.hpp"

#include <algorithm>

#include "platform/core/engine.hpp"
#include "platform/core/errors.hpp"
#include "platform/render/assets.hpp"

namespace tarmac {

void MeshRenderer::describe(Schema<MeshRenderer>& s) {
    s.field("mesh", &MeshRenderer::mesh)                       // shape name; default "box"
        .field("color", &MeshRenderer::color)                  // RGBA 0..1; default white
        .field("blobShadow", &MeshRenderer::blobShadow)        // default false
        .field("shadowSize", &MeshRenderer::shadowSize)        // metres; default 0 (from the mesh)
        .field("shadowDrop", &MeshRenderer::shadowDrop)        // metres; default 0
        .field("shadowOpacity", &MeshRenderer::shadowOpacity)  // 0..1; default 0.55
        .field("texture", &MeshRenderer::texture)              // picture name; default ""
        .field("textureScale", &MeshRenderer::textureScale)    // metres; default 0 (uvs)
        .field("gloss", &MeshRenderer::gloss)                  // 0..1; default 0
        .field("emission", &MeshRenderer::emission)            // RGB 0..1; default black
        .field("castShadows", &MeshRenderer::castShadows);     // default true
}

std::optional<PrimitiveKind> primitive_named(std::string_view name) {
    if (name == "box") return PrimitiveKind::box;
    if (name == "cylinder") return PrimitiveKind::cylinder;
    if (name == "sphere") return PrimitiveKind::sphere;
    if (name == "plane") return PrimitiveKind::plane;
    return std::nullopt;
}

void MeshRenderer::awake() {
    if (mesh != "generated" && !primitive_named(mesh))
        throw ConfigError("unknown mesh \"" + mesh +
                          "\" (box, cylinder, sphere, plane or generated)");
    // Cleared first, so an object that wakes again with an empty texture name does not keep its
    // earlier picture.
    m_picture.reset();
    if (!texture.empty()) m_picture = assets::texture(engine().data_dir(), texture);
}

void MeshRenderer::set_mesh(MeshData data) {
    set_mesh(std::make_shared<const MeshData>(std::move(data)));
}

// Both checks come before the first member is written, so a throw leaves the previous mesh, box
// and name as they were.
void MeshRenderer::set_mesh(std::shared_ptr<const MeshData> data) {
    if (!data) throw ConfigError("no mesh data");
    validate(*data);
    // Starting from a vertex instead of zero keeps the box tight: x values 3 and 5 give 3..5, not
    // 0..5.
    glm::vec3 lo = data->positions.front(), hi = lo;
    for (const glm::vec3 p : data->positions) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    m_generated = std::move(data);
    m_generated_min = lo;
    m_generated_max = hi;
    mesh = "generated";
}

std::optional<PrimitiveKind> MeshRenderer::primitive() const {
    return primitive_named(mesh);
}

namespace {
// The shapes' boxes, in make_primitive's default sizes.
glm::vec3 primitive_half(PrimitiveKind kind) {
    switch (kind) {
    case PrimitiveKind::box:
        return {0.5f, 0.5f, 0.5f};
    case PrimitiveKind::cylinder:
        return {0.5f, 1.0f, 0.5f};
    case PrimitiveKind::sphere:
        return {0.5f, 0.5f, 0.5f};
    case PrimitiveKind::plane:
        return {5.0f, 0.0f, 5.0f};
    }
    return glm::vec3(0.5f);
}
} // namespace

// Shapes are centred on their origin, so the plane gives (-5, 0, -5) here. A shape name wins over
// generated data still held; with neither, the box is a point at the origin.
glm::vec3 MeshRenderer::bounds_min() const {
    if (const auto kind = primitive()) return -primitive_half(*kind);
    return m_generated ? m_generated_min : glm::vec3(0.0f);
}

glm::vec3 MeshRenderer::bounds_max() const {
    if (const auto kind = primitive()) return primitive_half(*kind);
    return m_generated ? m_generated_max : glm::vec3(0.0f);
}

} // namespace tarmac

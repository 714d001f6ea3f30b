/*
 * Enters the render component classes in the registry, each under the name given as a string.
 * SceneView::build later looks the same classes up by type and compares each component's class
 * info with what it found, to decide how to draw it.
 */
#include "platform/render/register_components.hpp"

#include "platform/core/schema.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/directional_light.hpp"
#include "platform/render/effects.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/render/model_renderer.hpp"
#include "platform/render/sky.hpp"

namespace tarmac {

void register_render_components(ComponentRegistry& registry) {
    registry.add<MeshRenderer>("MeshRenderer");
    registry.add<Camera>("Camera");
    registry.add<DirectionalLight>("DirectionalLight");
    registry.add<ModelRenderer>("ModelRenderer");
    registry.add<Sky>("Sky");
    registry.add<SkidMarks>("SkidMarks");
    registry.add<TyreSmoke>("TyreSmoke");
}

} // namespace tarmac

#pragma once

namespace tarmac {

class ComponentRegistry;

// MeshRenderer, Camera and DirectionalLight, by their scene names.
void register_render_components(ComponentRegistry& registry);

} // namespace tarmac

/*
 * Finds the part of a model that a renderer draws and the box around it. At awake the shared model
 * is fetched and the node name resolved to an index, then grow_bounds walks the tree from that
 * node, or from the scene's roots, widening one box with each vertex it meets.
 */
#include "platform/render/model_renderer.hpp"

#include <algorithm>

#include "platform/core/engine.hpp"
#include "platform/core/errors.hpp"
#include "platform/render/assets.hpp"

namespace tarmac {

namespace {

// `at` already includes the node's own transform, so the caller chooses whether that counts. `any`
// tells whether the box holds a point yet: the first one replaces whatever lo and hi held before.
void grow_bounds(const ModelData& m, int node, const glm::mat4& at, glm::vec3& lo, glm::vec3& hi,
                 bool& any) {
    const ModelNode& n = m.nodes[std::size_t(node)];
    for (const int mesh : n.meshes)
        for (const glm::vec3& p : m.meshes[std::size_t(mesh)].data.positions) {
            const glm::vec3 w(at * glm::vec4(p, 1.0f));
            lo = any ? glm::min(lo, w) : w;
            hi = any ? glm::max(hi, w) : w;
            any = true;
        }
    for (const int c : n.children)
        grow_bounds(m, c, at * m.nodes[std::size_t(c)].local, lo, hi, any);
}

} // namespace

void ModelRenderer::describe(Schema<ModelRenderer>& s) {
    s.field("model", &ModelRenderer::model)                      // file name; no default
        .field("node", &ModelRenderer::node)                     // default "" (all of it)
        .field("color", &ModelRenderer::color)                   // paint, RGBA 0..1; white
        .field("castShadows", &ModelRenderer::castShadows)       // default true
        .field("blobShadow", &ModelRenderer::blobShadow)         // default false
        .field("shadowSize", &ModelRenderer::shadowSize)         // metres; 0: from the model
        .field("shadowDrop", &ModelRenderer::shadowDrop)         // metres; default 0
        .field("shadowOpacity", &ModelRenderer::shadowOpacity)   // 0..1; default 0.55
        .field("brake", &ModelRenderer::brake);                  // 0..1; default 0
}

// The old data goes first and the new is stored last, so a throw in between leaves data() null,
// which the scene view takes as nothing to draw.
void ModelRenderer::awake() {
    m_data.reset();
    m_node = -1;
    auto data = assets::model(engine().data_dir(), model);
    int at = -1;
    if (!node.empty()) {
        at = data->find(node);
        if (at < 0) throw ConfigError("model \"" + model + "\" has no node \"" + node + "\"");
    }
    bool any = false;
    if (at >= 0) {
        // Starts from the identity, leaving out the node's own transform, just as the scene view
        // does when it draws a single node.
        grow_bounds(*data, at, glm::mat4(1.0f), m_min, m_max, any);
    } else {
        for (const int r : data->roots)
            grow_bounds(*data, r, data->nodes[std::size_t(r)].local, m_min, m_max, any);
    }
    if (!any) m_min = m_max = glm::vec3(0.0f);
    m_data = std::move(data);
    m_node = at;
}

} // namespace tarmac

/*
 * Draws a frame's meshes with instancing, for the cameras and for the shadow map. begin() resets
 * the lists and notes which draws have a live mesh; add_view() then culls, sorts and groups the
 * draws of one view into batches and returns the view's index. The views share one instance list,
 * so upload() must follow the last add_view() and precede draw_lit() and draw_depth(). Batches
 * keep mesh slots without generations, so meshes must not be released between begin() and the last
 * draw.
 */
#include "platform/render/mesh_pass.hpp"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/mat3x3.hpp>
#include <glm/matrix.hpp>

#include "platform/render/camera_math.hpp"
#include "platform/render/embedded_shaders.hpp"
#include "platform/render/renderer.hpp"

namespace tarmac {

MeshPass::MeshPass() {
    m_lit = gl::link_program(shaders::mesh_vert, shaders::mesh_frag, "mesh");
    const auto u = [this](const char* n) { return glGetUniformLocation(m_lit, n); };
    // Filled by position, so this order must match the order of the members.
    m_u = {u("u_view_projection"), u("u_view"),         u("u_camera"),     u("u_to_light"),
           u("u_light_colour"),    u("u_ambient"),      u("u_fog"),        u("u_fog_colour"),
           u("u_sky"),             u("u_base"),         u("u_shadow_map"), u("u_light_matrix"),
           u("u_shadow")};
    // glUniform1i() writes to the program in use, so this must come first. Texture unit 0 is for
    // the base picture and unit 1 for the shadow map, as draw_lit() binds them.
    glUseProgram(m_lit);
    glUniform1i(m_u.base, 0);
    glUniform1i(m_u.shadow_map, 1);
    // The destructor does not run when a constructor throws, so the first program has to be
    // deleted by hand.
    try {
        m_depth = gl::link_program(shaders::shadow_depth_vert, shaders::shadow_depth_frag,
                                   "shadow depth");
    } catch (...) {
        glDeleteProgram(m_lit);
        throw;
    }
    m_depth_view_projection = glGetUniformLocation(m_depth, "u_view_projection");
    glGenBuffers(1, &m_instance_buffer.id);
}

MeshPass::~MeshPass() {
    glDeleteBuffers(1, &m_instance_buffer.id);
    glDeleteProgram(m_lit);
    glDeleteProgram(m_depth);
}

// Makes view indices from the previous frame invalid. The same frame must then go to add_view(),
// which looks up `m_live` by draw index.
void MeshPass::begin(const Frame& frame, const GpuMeshes& meshes, RenderStats& stats) {
    m_instances.clear();
    m_batches.clear();
    m_views.clear();
    m_live.resize(frame.draws.size());
    // Room for every draw in every view (the cameras and the shadow map), so that draws
    // coming into view later never grow the lists.
    const std::size_t most = frame.draws.size() * (frame.cameras.size() + 1);
    m_instances.reserve(most);
    m_batches.reserve(most);
    m_sorted.reserve(frame.draws.size());
    for (std::size_t i = 0; i < frame.draws.size(); ++i) {
        // Looked up once here rather than in each view, so a dead handle counts as one skipped
        // draw however many views there are.
        m_live[i] = meshes.find(frame.draws[i].mesh) != nullptr;
        if (!m_live[i]) ++stats.skipped_draws;
    }
}

// Appends one view's batches and instances and returns its index for the draw calls. A view in
// which nothing is visible still gets an index, with no batches.
int MeshPass::add_view(const Frame& frame, const glm::mat4& view_projection,
                       std::uint32_t culling_mask, bool casters_only, const GpuMeshes& meshes,
                       RenderStats& stats) {
    const Frustum frustum = frustum_of(view_projection);
    m_sorted.clear();
    for (std::uint32_t i = 0; i < frame.draws.size(); ++i) {
        const MeshDraw& d = frame.draws[i];
        if (!m_live[i] || (d.layers & culling_mask) == 0) continue;
        if (casters_only && !d.casts_shadow) continue;
        const GpuMesh& m = meshes.at(d.mesh.slot);
        if (!box_in_frustum(frustum, d.model, m.bounds_min, m.bounds_max)) {
            // Draws outside the shadow map's view are left out of the count, which covers the
            // camera views.
            if (!casters_only) ++stats.culled;
            continue;
        }
        // A negative determinant means the model flips handedness, and with it the winding of its
        // triangles.
        const bool mirrored = glm::determinant(glm::mat3(d.model)) < 0.0f;
        // From the top: mirrored in bit 63, texture in 48 to 62, mesh in 32 to 47, draw index in
        // the low 32. Draws that can share a batch end up side by side, and the index makes keys
        // unique, so the order is repeatable. Slots past the masks can share bits, as mesh slots 1
        // and 65537 do; the batch test compares whole values, so that can cost extra batches but
        // not mix meshes.
        const std::uint64_t key = (std::uint64_t(mirrored) << 63) |
                                  (std::uint64_t(d.texture.slot & 0x7fffu) << 48) |
                                  (std::uint64_t(d.mesh.slot & 0xffffu) << 32) | i;
        m_sorted.push_back({key, i});
    }
    std::sort(m_sorted.begin(), m_sorted.end(),
              [](const SortItem& a, const SortItem& b) { return a.key < b.key; });
    View view{static_cast<std::uint32_t>(m_batches.size()), 0};
    for (const SortItem& s : m_sorted) {
        const MeshDraw& d = frame.draws[s.draw];
        const bool mirrored = (s.key >> 63) != 0;
        // The first test starts a new batch for the view's first draw, so no batch spans two views
        // and back() is not called on an empty list. Sorted meshes 1, 1, 2 with equal textures and
        // no mirroring give batches of 2 and 1.
        if (m_batches.size() == view.first_batch || m_batches.back().mesh != d.mesh.slot ||
            m_batches.back().texture != d.texture || m_batches.back().mirrored != mirrored)
            m_batches.push_back({d.mesh.slot, static_cast<std::uint32_t>(m_instances.size()), 0,
                                 d.texture, mirrored});
        ++m_batches.back().count;
        Instance& in = m_instances.emplace_back();
        std::copy_n(glm::value_ptr(d.model), 16, in.model.begin());
        const glm::mat3 linear(d.model);
        const float det = glm::determinant(linear);
        // The inverse transpose keeps normals at right angles to the surface under uneven scale: a
        // model stretched by 2 along x scales normals by 0.5 there. A model flattened to almost
        // nothing has no usable inverse and gets the identity.
        const glm::mat3 normal =
            std::abs(det) > 1e-12f ? glm::transpose(glm::inverse(linear)) : glm::mat3(1.0f);
        std::copy_n(glm::value_ptr(normal), 9, in.normal.begin());
        // The fourth component carries the gloss here, and the texture scale in `emissive` below.
        in.tint = {d.colour.r, d.colour.g, d.colour.b, std::clamp(d.gloss, 0.0f, 1.0f)};
        in.emissive = {d.emissive.r, d.emissive.g, d.emissive.b,
                       std::max(d.texture_scale, 0.0f)};
    }
    view.batch_count = static_cast<std::uint32_t>(m_batches.size()) - view.first_batch;
    m_views.push_back(view);
    return static_cast<int>(m_views.size()) - 1;
}

void MeshPass::upload() {
    m_instance_buffer.upload(m_instances.data(), m_instances.size() * sizeof(Instance));
}

void MeshPass::bind_instances(const Batch& b) const {
    using gl::byte_offset;
    constexpr GLuint first = GpuMeshes::instance_first_location;
    const std::size_t base = std::size_t(b.first) * sizeof(Instance);
    // A matrix attribute takes one location per column: the model uses 4 to 7, the normal matrix 8
    // to 10, then tint 11 and emissive 12.
    for (GLuint k = 0; k < 4; ++k)
        glVertexAttribPointer(first + k, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              byte_offset(base + offsetof(Instance, model) + k * 16));
    for (GLuint k = 0; k < 3; ++k)
        glVertexAttribPointer(first + 4 + k, 3, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              byte_offset(base + offsetof(Instance, normal) + k * 12));
    glVertexAttribPointer(first + 7, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                          byte_offset(base + offsetof(Instance, tint)));
    glVertexAttribPointer(first + 8, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                          byte_offset(base + offsetof(Instance, emissive)));
}

void MeshPass::draw_batch(const Batch& b, const GpuMeshes& meshes) const {
    const GpuMesh& m = meshes.at(b.mesh);
    glBindVertexArray(m.vao);
    bind_instances(b);
    // Our front faces run clockwise on screen; a mirrored model turns them round.
    glFrontFace(b.mirrored ? GL_CCW : GL_CW);
    glDrawElementsInstanced(GL_TRIANGLES, m.index_count, GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(b.count));
}

// `view` must be an index that add_view() returned since the last begin(). Uniforms are set once
// for the view, then the batches are drawn in sorted order.
void MeshPass::draw_lit(int view, const Frame& frame, const LitView& lit, const GpuMeshes& meshes,
                        const GpuTextures& textures, RenderStats& stats) {
    const View& v = m_views[static_cast<std::size_t>(view)];
    if (v.batch_count == 0) return;
    const LightSettings& light = frame.light;
    glUseProgram(m_lit);
    glUniformMatrix4fv(m_u.view_projection, 1, GL_FALSE, glm::value_ptr(lit.view_projection));
    glUniformMatrix4fv(m_u.view, 1, GL_FALSE, glm::value_ptr(lit.camera->view));
    glUniform3fv(m_u.camera, 1, glm::value_ptr(lit.eye));
    const float len = glm::length(light.direction);
    // The light's direction is the way it travels, so it is negated to point at the light. One of
    // almost no length counts as light from straight above.
    const glm::vec3 to_light = len > 1e-6f ? -light.direction / len : glm::vec3(0, 1, 0);
    glUniform3fv(m_u.to_light, 1, glm::value_ptr(to_light));
    // Colours are converted to linear before scaling, and a negative intensity counts as no light.
    const glm::vec3 sun = gl::to_linear(light.colour) * std::max(light.intensity, 0.0f);
    glUniform3fv(m_u.light_colour, 1, glm::value_ptr(sun));
    const glm::vec3 ambient = gl::to_linear(light.ambient);
    glUniform3fv(m_u.ambient, 1, glm::value_ptr(ambient));
    const glm::vec3 fog = gl::to_linear(light.fog_colour);
    glUniform3fv(m_u.fog_colour, 1, glm::value_ptr(fog));
    glUniform3fv(m_u.sky, 1, glm::value_ptr(lit.sky));
    gl::set_fog(m_u.fog, light, lit.camera->fog);
    glUniformMatrix4fv(m_u.light_matrix, 1, GL_FALSE, glm::value_ptr(lit.light_matrix));
    glUniform2f(m_u.shadow, lit.shadow_strength, lit.shadow_texel);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, lit.shadow_map);
    // Unit 0 must be left active, because the loop below binds the batch textures to the active
    // unit.
    glActiveTexture(GL_TEXTURE0);
    glBindBuffer(GL_ARRAY_BUFFER, m_instance_buffer.id);
    // A handle unlike a real one, so the first batch binds its texture; later ones rebind only
    // when it changes.
    TextureHandle bound{~0u, ~0u};
    for (std::uint32_t i = v.first_batch; i < v.first_batch + v.batch_count; ++i) {
        const Batch& b = m_batches[i];
        if (b.texture != bound) {
            glBindTexture(GL_TEXTURE_2D, textures.gl_name(b.texture));
            bound = b.texture;
        }
        draw_batch(b, meshes);
        ++stats.mesh_batches;
        stats.mesh_instances += static_cast<int>(b.count);
    }
}

// Draws one view's batches with the depth program, setting no textures or light. `view_projection`
// should be the one given to add_view(), as the culling was done against it.
void MeshPass::draw_depth(int view, const glm::mat4& view_projection, const GpuMeshes& meshes,
                          RenderStats& stats) {
    const View& v = m_views[static_cast<std::size_t>(view)];
    if (v.batch_count == 0) return;
    glUseProgram(m_depth);
    glUniformMatrix4fv(m_depth_view_projection, 1, GL_FALSE, glm::value_ptr(view_projection));
    glBindBuffer(GL_ARRAY_BUFFER, m_instance_buffer.id);
    for (std::uint32_t i = v.first_batch; i < v.first_batch + v.batch_count; ++i) {
        const Batch& b = m_batches[i];
        draw_batch(b, meshes);
        ++stats.shadow_map_batches;
        stats.shadow_casters += static_cast<int>(b.count);
    }
}

} // namespace tarmac

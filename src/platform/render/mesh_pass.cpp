#include "platform/render/mesh_pass.hpp"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/mat3x3.hpp>
#include <glm/matrix.hpp>

#include "platform/render/embedded_shaders.hpp"
#include "platform/render/renderer.hpp"

namespace tarmac {

MeshPass::MeshPass() {
    m_program = gl::link_program(shaders::mesh_vert, shaders::mesh_frag, "mesh");
    const auto u = [this](const char* n) { return glGetUniformLocation(m_program, n); };
    m_u = {u("u_view_projection"), u("u_view"), u("u_to_light"), u("u_light_colour"),
           u("u_ambient"),         u("u_fog"),  u("u_fog_colour")};
    glGenBuffers(1, &m_instance_buffer.id);
}

MeshPass::~MeshPass() {
    glDeleteBuffers(1, &m_instance_buffer.id);
    glDeleteProgram(m_program);
}

void MeshPass::prepare(const Frame& frame, const GpuMeshes& meshes, RenderStats& stats) {
    m_sorted.clear();
    m_instances.clear();
    m_batches.clear();
    for (std::uint32_t i = 0; i < frame.draws.size(); ++i) {
        const MeshDraw& d = frame.draws[i];
        if (!meshes.find(d.mesh)) {
            ++stats.skipped_draws;
            continue;
        }
        const bool mirrored = glm::determinant(glm::mat3(d.model)) < 0.0f;
        const std::uint64_t key = (std::uint64_t(mirrored) << 63) |
                                  (std::uint64_t(d.mesh.slot & 0x7fffffffu) << 32) | d.layers;
        m_sorted.push_back({key, i});
    }
    std::sort(m_sorted.begin(), m_sorted.end(), [](const SortItem& a, const SortItem& b) {
        return a.key != b.key ? a.key < b.key : a.draw < b.draw;
    });
    for (const SortItem& s : m_sorted) {
        const MeshDraw& d = frame.draws[s.draw];
        if (m_batches.empty() || m_batches.back().slot != d.mesh.slot ||
            m_batches.back().layers != d.layers ||
            m_batches.back().mirrored != ((s.key >> 63) != 0))
            m_batches.push_back({d.mesh.slot, d.layers,
                                 static_cast<std::uint32_t>(m_instances.size()), 0,
                                 (s.key >> 63) != 0});
        ++m_batches.back().count;
        Instance& in = m_instances.emplace_back();
        std::copy_n(glm::value_ptr(d.model), 16, in.model.begin());
        const glm::mat3 linear(d.model);
        const float det = glm::determinant(linear);
        const glm::mat3 normal =
            std::abs(det) > 1e-12f ? glm::transpose(glm::inverse(linear)) : glm::mat3(1.0f);
        std::copy_n(glm::value_ptr(normal), 9, in.normal.begin());
        in.tint = {d.colour.r, d.colour.g, d.colour.b, 1.0f};
    }
    m_instance_buffer.upload(m_instances.data(), m_instances.size() * sizeof(Instance));
}

void MeshPass::draw(const Frame& frame, const CameraView& camera, const glm::mat4& view_projection,
                    const GpuMeshes& meshes, RenderStats& stats) {
    using gl::byte_offset;
    if (m_batches.empty()) return;
    constexpr GLuint first = GpuMeshes::instance_first_location;
    const LightSettings& light = frame.light;
    glUseProgram(m_program);
    glUniformMatrix4fv(m_u.view_projection, 1, GL_FALSE, glm::value_ptr(view_projection));
    glUniformMatrix4fv(m_u.view, 1, GL_FALSE, glm::value_ptr(camera.view));
    const float len = glm::length(light.direction);
    const glm::vec3 to_light = len > 1e-6f ? -light.direction / len : glm::vec3(0, 1, 0);
    glUniform3fv(m_u.to_light, 1, glm::value_ptr(to_light));
    const glm::vec3 sun = light.colour * std::max(light.intensity, 0.0f);
    glUniform3fv(m_u.light_colour, 1, glm::value_ptr(sun));
    glUniform3fv(m_u.ambient, 1, glm::value_ptr(light.ambient));
    glUniform3fv(m_u.fog_colour, 1, glm::value_ptr(light.fog_colour));
    gl::set_fog(m_u.fog, light, camera.fog);
    glBindBuffer(GL_ARRAY_BUFFER, m_instance_buffer.id);
    for (const Batch& b : m_batches) {
        if ((b.layers & camera.culling_mask) == 0) continue;
        const GpuMesh& m = meshes.at(b.slot);
        glBindVertexArray(m.vao);
        const std::size_t base = std::size_t(b.first) * sizeof(Instance);
        for (GLuint k = 0; k < 4; ++k)
            glVertexAttribPointer(first + k, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                                  byte_offset(base + offsetof(Instance, model) + k * 16));
        for (GLuint k = 0; k < 3; ++k)
            glVertexAttribPointer(first + 4 + k, 3, GL_FLOAT, GL_FALSE, sizeof(Instance),
                                  byte_offset(base + offsetof(Instance, normal) + k * 12));
        glVertexAttribPointer(first + 7, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              byte_offset(base + offsetof(Instance, tint)));
        // Our front faces run clockwise on screen; a mirrored model turns them round.
        glFrontFace(b.mirrored ? GL_CCW : GL_CW);
        glDrawElementsInstanced(GL_TRIANGLES, m.index_count, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(b.count));
        ++stats.mesh_batches;
        stats.mesh_instances += static_cast<int>(b.count);
    }
}

} // namespace tarmac

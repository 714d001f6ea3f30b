#include "platform/render/shadow_pass.hpp"

#include <algorithm>

#include <glm/gtc/type_ptr.hpp>

#include "platform/render/embedded_shaders.hpp"
#include "platform/render/renderer.hpp"

namespace tarmac {

ShadowPass::ShadowPass(gl::QuadIndices& quads) : m_quads(quads) {
    using gl::byte_offset;
    m_program = gl::link_program(shaders::blob_shadow_vert, shaders::blob_shadow_frag, "shadow");
    m_u = {glGetUniformLocation(m_program, "u_view_projection"),
           glGetUniformLocation(m_program, "u_view"), glGetUniformLocation(m_program, "u_fog")};
    glGenBuffers(1, &m_buffer.id);
    glGenVertexArrays(1, &m_vao);
    glBindVertexArray(m_vao);
    glBindBuffer(GL_ARRAY_BUFFER, m_buffer.id);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(ShadowVertex), byte_offset(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(ShadowVertex),
                          byte_offset(offsetof(ShadowVertex, shape)));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_quads.id);
    glBindVertexArray(0);
}

ShadowPass::~ShadowPass() {
    glDeleteBuffers(1, &m_buffer.id);
    glDeleteVertexArrays(1, &m_vao);
    glDeleteProgram(m_program);
}

void ShadowPass::prepare(const Frame& frame, RenderStats& stats) {
    m_vertices.clear();
    for (const BlobShadow& s : frame.shadows) {
        const float alpha = std::clamp(s.opacity, 0.0f, 1.0f);
        const std::array<glm::vec2, 4> corners{{{-1, -1}, {-1, 1}, {1, 1}, {1, -1}}};
        for (const glm::vec2 k : corners) {
            const glm::vec3 p = s.centre + s.half_across * k.x + s.half_along * k.y;
            m_vertices.push_back({{p.x, p.y, p.z}, {k.x, k.y, alpha}});
        }
    }
    stats.shadows = static_cast<int>(frame.shadows.size());
    if (m_vertices.empty()) return;
    m_quads.ensure(frame.shadows.size());
    m_buffer.upload(m_vertices.data(), m_vertices.size() * sizeof(ShadowVertex));
}

void ShadowPass::draw(const Frame& frame, const CameraView& camera,
                      const glm::mat4& view_projection) {
    if (m_vertices.empty()) return;
    glUseProgram(m_program);
    glUniformMatrix4fv(m_u.view_projection, 1, GL_FALSE, glm::value_ptr(view_projection));
    glUniformMatrix4fv(m_u.view, 1, GL_FALSE, glm::value_ptr(camera.view));
    gl::set_fog(m_u.fog, frame.light, camera.fog);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    glDepthMask(GL_FALSE);
    // Pulled towards the eye so the ground it lies on does not fight it.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-2.0f, -4.0f);
    glBindVertexArray(m_vao);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(m_vertices.size() / 4 * 6), GL_UNSIGNED_INT,
                   nullptr);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDepthMask(GL_TRUE);
}

} // namespace tarmac

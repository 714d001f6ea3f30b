/*
 * Draws a frame's sky and its soft effect quads. The sky is a single triangle without vertex data,
 * tested against the depths already in the buffer, so the meshes have to come before it. The
 * effects are gathered into one vertex list by prepare() and drawn for a camera by draw(), which
 * relies on the list prepare() left.
 */
#include "platform/render/sky_pass.hpp"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/matrix.hpp>
#include <glm/trigonometric.hpp>

#include "platform/render/embedded_shaders.hpp"
#include "platform/render/renderer.hpp"

namespace tarmac {

SkyPass::SkyPass() {
    m_program = gl::link_program(shaders::sky_vert, shaders::sky_frag, "sky");
    const auto u = [this](const char* n) { return glGetUniformLocation(m_program, n); };
    m_u = {u("u_inverse_view_projection"), u("u_zenith"), u("u_horizon"), u("u_ground"),
           u("u_sun"), u("u_to_sun"), u("u_cloud_colour"), u("u_sun_clouds")};
    // Holds no attributes, as the sky's triangle reads none; binding it keeps the attribute setup
    // of other passes out of the draw.
    glGenVertexArrays(1, &m_vao);
}

SkyPass::~SkyPass() {
    glDeleteVertexArrays(1, &m_vao);
    glDeleteProgram(m_program);
}

void SkyPass::draw(const Frame& frame, const CameraView& camera, const glm::mat4& projection,
                   bool clouds, RenderStats& stats) {
    const SkySettings& sky = frame.sky;
    // The rays of an orthographic camera are all parallel, so it would see one sky direction at
    // every pixel.
    if (!sky.enabled || camera.orthographic || camera.clear != ClearMode::colour) return;
    glm::mat4 rotation = camera.view;
    // Drops the camera's position and keeps its turn, so the sky does not shift as the camera
    // travels and the inverse yields pure directions.
    rotation[3] = glm::vec4(0, 0, 0, 1);
    const glm::mat4 inverse = glm::inverse(projection * rotation);
    glUseProgram(m_program);
    glUniformMatrix4fv(m_u.inverse, 1, GL_FALSE, glm::value_ptr(inverse));
    const auto colour = [](GLint at, glm::vec3 c) {
        const glm::vec3 l = gl::to_linear(c);
        glUniform3fv(at, 1, glm::value_ptr(l));
    };
    colour(m_u.zenith, sky.zenith);
    colour(m_u.horizon, sky.horizon);
    colour(m_u.ground, sky.ground);
    colour(m_u.sun, sky.sun);
    colour(m_u.cloud_colour, sky.cloud_colour);
    const float len = glm::length(frame.light.direction);
    // The light's direction points away from the sun, hence the sign: light going (0, -1, 0) puts
    // the sun at (0, 1, 0). A zero direction gives an overhead sun too.
    const glm::vec3 to_sun = len > 1e-6f ? -frame.light.direction / len : glm::vec3(0, 1, 0);
    glUniform3fv(m_u.to_sun, 1, glm::value_ptr(to_sun));
    // The cosine falls as the sun grows: a size of 1.4 degrees gives about 0.9997, 3.0 gives
    // 0.9986. A cloud amount of 0 stands for no clouds.
    glUniform2f(m_u.sun_clouds, std::cos(glm::radians(std::clamp(sky.sun_size, 0.05f, 20.0f))),
                clouds ? std::clamp(sky.clouds, 0.0f, 1.0f) : 0.0f);
    glEnable(GL_DEPTH_TEST);
    // The sky lies at the far plane, the same depth a cleared buffer usually holds, so a plain
    // "less" test would reject it.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glBindVertexArray(m_vao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    // Depth writes come back on because a later depth clear would do nothing with the mask off.
    glDepthMask(GL_TRUE);
    ++stats.sky_draws;
}

EffectsPass::EffectsPass(gl::QuadIndices& quads)
    : m_stream(gl::link_program(shaders::effect_vert, shaders::effect_frag, "effect"), quads,
               sizeof(Vertex),
               {{3, GL_FLOAT, 0},
                {2, GL_FLOAT, offsetof(Vertex, corner)},
                {4, GL_UNSIGNED_BYTE, offsetof(Vertex, colour)},
                {2, GL_FLOAT, offsetof(Vertex, shape)}}) {
    const auto u = [this](const char* n) { return glGetUniformLocation(m_stream.program, n); };
    // Filled by position, in the order of the fields of m_u.
    m_u = {u("u_view_projection"), u("u_view"), u("u_right"), u("u_up"), u("u_fog")};
}

void EffectsPass::prepare(const Frame& frame, RenderStats& stats) {
    m_vertices.clear();
    const std::array<glm::vec2, 4> corners{{{-1, -1}, {-1, 1}, {1, 1}, {1, -1}}};
    for (const EffectQuad& q : frame.effects) {
        // Fully transparent quads are left out, so stats.effects can be lower than the length of
        // frame.effects.
        if (q.colour.a <= 0.0f) continue;
        const auto colour = gl::to_bytes(q.colour);
        for (const glm::vec2 k : corners) {
            // A billboard puts all four vertices at its centre, because its spread depends on the
            // camera; the shader receives the corner, the size and the camera's axes for it. Other
            // quads get their world corners here and serve any camera.
            const glm::vec3 p =
                q.billboard > 0.0f ? q.centre : q.centre + q.half_x * k.x + q.half_y * k.y;
            // A negative billboard size becomes 0, which agrees with the test above that treats it
            // as a flat quad.
            m_vertices.push_back({{p.x, p.y, p.z}, {k.x, k.y}, colour,
                                  {std::max(q.billboard, 0.0f), std::clamp(q.softness, 0.0f, 1.0f)}});
        }
    }
    stats.effects = static_cast<int>(m_vertices.size() / 4);
    if (m_vertices.empty()) return;
    m_stream.upload(m_vertices);
}

void EffectsPass::draw(const Frame& frame, const CameraView& camera,
                       const glm::mat4& view_projection) {
    if (m_vertices.empty()) return;
    // The first two columns of the inverse view are the camera's right and up in the world. They
    // differ between cameras, so they are found here and not in prepare().
    const glm::mat4 to_world = glm::inverse(camera.view);
    const glm::vec3 right(to_world[0]), up(to_world[1]);
    glUseProgram(m_stream.program);
    glUniformMatrix4fv(m_u.view_projection, 1, GL_FALSE, glm::value_ptr(view_projection));
    glUniformMatrix4fv(m_u.view, 1, GL_FALSE, glm::value_ptr(camera.view));
    glUniform3fv(m_u.right, 1, glm::value_ptr(right));
    glUniform3fv(m_u.up, 1, glm::value_ptr(up));
    gl::set_fog(m_u.fog, frame.light, camera.fog);
    m_stream.draw_over_scene(m_vertices.size() / 4, -1.0f, -2.0f);
}

} // namespace tarmac

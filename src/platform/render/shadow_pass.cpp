/*
 * Draws shadows in two ways. The blob pass turns the frame's shadow list into quads in prepare(),
 * and draw() then draws those uploaded vertices for a camera, so prepare() has to come first. The
 * shadow map is drawn from the light instead: place() fits an orthographic box to the ground ahead
 * of a camera, begin() and end() bracket the depth-only drawing of the casters, and light_matrix()
 * turns the box placed last into the matrix for reading the map.
 */
#include "platform/render/shadow_pass.hpp"

#include <algorithm>
#include <cmath>

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>
#include <glm/geometric.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/matrix.hpp>

#include "platform/render/embedded_shaders.hpp"
#include "platform/render/renderer.hpp"

namespace tarmac {

BlobShadowPass::BlobShadowPass(gl::QuadIndices& quads)
    : m_stream(gl::link_program(shaders::blob_shadow_vert, shaders::blob_shadow_frag, "shadow"),
               quads, sizeof(ShadowVertex),
               {{3, GL_FLOAT, 0}, {3, GL_FLOAT, offsetof(ShadowVertex, shape)}}) {
    const GLuint program = m_stream.program;
    // Filled by position, so this order must match the fields of m_u: view_projection, view, fog.
    m_u = {glGetUniformLocation(program, "u_view_projection"),
           glGetUniformLocation(program, "u_view"), glGetUniformLocation(program, "u_fog")};
}

void BlobShadowPass::prepare(const Frame& frame, RenderStats& stats) {
    m_vertices.clear();
    for (const BlobShadow& s : frame.shadows) {
        const float alpha = std::clamp(s.opacity, 0.0f, 1.0f);
        // Four vertices a shadow, walked around the quad's edge; draw() counts on it when it
        // divides the vertex count by 4.
        const std::array<glm::vec2, 4> corners{{{-1, -1}, {-1, 1}, {1, 1}, {1, -1}}};
        for (const glm::vec2 k : corners) {
            // Corner (1, -1), for example, lands at centre + half_across - half_along. The corner
            // itself travels along in `shape` beside the opacity.
            const glm::vec3 p = s.centre + s.half_across * k.x + s.half_along * k.y;
            m_vertices.push_back({{p.x, p.y, p.z}, {k.x, k.y, alpha}});
        }
    }
    stats.shadows = static_cast<int>(frame.shadows.size());
    // An empty list skips the upload, and draw() tests the same list, so an earlier frame's quads
    // left in the buffer are not drawn again.
    if (m_vertices.empty()) return;
    m_stream.upload(m_vertices);
}

void BlobShadowPass::draw(const Frame& frame, const CameraView& camera,
                      const glm::mat4& view_projection) {
    if (m_vertices.empty()) return;
    glUseProgram(m_stream.program);
    glUniformMatrix4fv(m_u.view_projection, 1, GL_FALSE, glm::value_ptr(view_projection));
    glUniformMatrix4fv(m_u.view, 1, GL_FALSE, glm::value_ptr(camera.view));
    gl::set_fog(m_u.fog, frame.light, camera.fog);
    m_stream.draw_over_scene(m_vertices.size() / 4, -2.0f, -4.0f);
}

namespace {

// Allocates the storage without filling it, and leaves the new texture bound to the active unit.
GLuint make_depth_texture(int side) {
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, side, side, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    // Compared as it is read, with the four nearest texels blended: edges a texel soft before
    // the shader's own 3 x 3 taps.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // A read returns the result of a comparison, not a depth: it passes where the reference depth
    // is no farther from the light than the stored one.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    return t;
}

} // namespace

// Only the 1 x 1 texture is made here; the 2048 x 2048 one waits for the first begin().
ShadowMap::ShadowMap() {
    m_dummy = make_depth_texture(1);
}

// GL ignores the name 0 when deleting, so a map that never began needs no special case.
ShadowMap::~ShadowMap() {
    glDeleteFramebuffers(1, &m_framebuffer);
    glDeleteTextures(1, &m_texture);
    glDeleteTextures(1, &m_dummy);
}

// The centre lies 0.6 x 36 = 21.6 metres ahead of the eye along the ground. With the light
// overhead and the camera facing along a side of the square, that covers 57.6 metres ahead and
// 14.4 behind.
const glm::mat4& ShadowMap::place(const CameraView& camera, glm::vec3 light_direction) {
    const glm::mat4 to_world = glm::inverse(camera.view);
    const glm::vec3 eye(to_world[3]);
    glm::vec3 ahead(to_world[2]);
    ahead.y = 0.0f;
    const float ahead_len = glm::length(ahead);
    // A camera looking straight up or down has no heading left once y is dropped; world +z then
    // stands in and avoids a division by zero.
    ahead = ahead_len > 1e-4f ? ahead / ahead_len : glm::vec3(0, 0, 1);
    // Most of the square ahead of the camera, a little behind it for the car's own shadow.
    const glm::vec3 centre = eye + ahead * (reach * 0.6f);

    const float len = glm::length(light_direction);
    const glm::vec3 dir = len > 1e-6f ? light_direction / len : glm::vec3(0, -1, 0);
    // lookAtLH breaks down when `up` is parallel to the view direction, so a nearly vertical light
    // takes z as up.
    const glm::vec3 up = std::abs(dir.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    // Looks from the origin, not from the centre, so this only rotates. The texel grid then
    // depends on the light's direction alone, which the rounding below needs.
    const glm::mat4 turn = glm::lookAtLH(glm::vec3(0.0f), dir, up);
    glm::vec3 c = glm::vec3(turn * glm::vec4(centre, 1.0f));
    // One texel is 72 / 2048 = 0.03516 metres. An x of 1.0 is 28.44 texels, is rounded to 28 and
    // becomes 0.984.
    const float step = 2.0f * reach / static_cast<float>(size);
    c.x = std::round(c.x / step) * step;
    c.y = std::round(c.y / step) * step;
    m_view_projection =
        glm::orthoLH_NO(c.x - reach, c.x + reach, c.y - reach, c.y + reach, c.z - depth,
                        c.z + depth) *
        turn;
    return m_view_projection;
}

// Scales first, then shifts, so -1 becomes 0 and 1 becomes 1 on all three axes; z needs it too, as
// orthoLH_NO gives -1..1 there.
glm::mat4 ShadowMap::light_matrix() const {
    const glm::mat4 bias =
        glm::translate(glm::mat4(1.0f), glm::vec3(0.5f)) * glm::scale(glm::mat4(1.0f), glm::vec3(0.5f));
    return bias * m_view_projection;
}

void ShadowMap::begin() {
    if (!m_texture) {
        m_texture = make_depth_texture(size);
        glGenFramebuffers(1, &m_framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, m_texture, 0);
        // The framebuffer has no colour attachment, so colour output and reads are switched off.
        const GLenum none = GL_NONE;
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    glViewport(0, 0, size, size);
    // glClear obeys the scissor box and the depth mask, so this and the mask below must be set
    // before it, or old depths could survive.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    // Both faces cast: a flat sign or a roof of one face shades what is under it.
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depths away from the light, more on steep slopes, so that a lit surface
    // does not shade itself.
    glPolygonOffset(2.0f, 4.0f);
}

// Viewport, culling, blending and depth state stay as begin() set them; whatever draws next has to
// set its own.
void ShadowMap::end() {
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

} // namespace tarmac

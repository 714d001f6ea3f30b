#pragma once

#include <GLES3/gl3.h>
#include <glm/mat4x4.hpp>

#include <array>
#include <vector>

#include "platform/render/frame.hpp"
#include "platform/render/gl_helpers.hpp"

namespace tarmac {

struct RenderStats;

// Blob shadows, the low setting's: a soft dark ellipse on the ground under each caster, one
// quad each, blended over the meshes of every camera.
class BlobShadowPass {
  public:
    explicit BlobShadowPass(gl::QuadIndices& quads);

    void prepare(const Frame& frame, RenderStats& stats);
    void draw(const Frame& frame, const CameraView& camera, const glm::mat4& view_projection);

  private:
    struct ShadowVertex {
        std::array<float, 3> position;
        std::array<float, 3> shape;
    };

    gl::QuadStream m_stream;
    struct {
        GLint view_projection, view, fog;
    } m_u{};
    std::vector<ShadowVertex> m_vertices; // reused every frame
};

// The high setting's shadows: the sun's depth over a square of the ground that follows the
// main camera, reaching ahead of it, so the car and the track near it get sharp shadows. The
// square moves in whole texels, so shadow edges stand still while the camera glides.
class ShadowMap {
  public:
    static constexpr int size = 2048;     // texels a side
    static constexpr float reach = 36.0f; // metres from the square's centre to its edges
    static constexpr float depth = 150.0f; // metres towards and away from the sun

    ShadowMap();
    ~ShadowMap();
    ShadowMap(const ShadowMap&) = delete;
    ShadowMap& operator=(const ShadowMap&) = delete;

    // Places the square for a camera and the light's direction; returns the light's
    // view-projection, which the casters are culled and drawn with.
    const glm::mat4& place(const CameraView& camera, glm::vec3 light_direction);
    // Draws into the map: binds it, clears it, sets the depth-only state. end() goes back to
    // the window's framebuffer.
    void begin();
    void end();

    const glm::mat4& view_projection() const { return m_view_projection; }
    // World to the map's 0..1 cube, for the lit shader.
    glm::mat4 light_matrix() const;
    // The depth texture, once begin() has made it; a 1 x 1 one before.
    GLuint texture() const { return m_texture ? m_texture : m_dummy; }
    // A 1 x 1 depth texture to bind while there is no map to read.
    GLuint dummy() const { return m_dummy; }
    static float texel() { return 1.0f / static_cast<float>(size); }

  private:
    GLuint m_texture = 0, m_framebuffer = 0, m_dummy = 0;
    glm::mat4 m_view_projection{1.0f};
};

} // namespace tarmac

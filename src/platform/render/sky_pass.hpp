#pragma once

#include <GLES3/gl3.h>
#include <glm/mat4x4.hpp>

#include <array>
#include <vector>

#include "platform/render/frame.hpp"
#include "platform/render/gl_helpers.hpp"

namespace tarmac {

struct RenderStats;

// The sky behind a perspective camera: drawn after its meshes, at the far plane, so only the
// pixels no mesh covered pay for it.
class SkyPass {
  public:
    SkyPass();
    ~SkyPass();
    SkyPass(const SkyPass&) = delete;
    SkyPass& operator=(const SkyPass&) = delete;

    // Without `clouds` (the low setting) the sky is its gradient and sun alone: the clouds'
    // noise is the dearest thing a sky pixel does.
    void draw(const Frame& frame, const CameraView& camera, const glm::mat4& projection,
              bool clouds, RenderStats& stats);

  private:
    GLuint m_program = 0, m_vao = 0;
    struct {
        GLint inverse, zenith, horizon, ground, sun, to_sun, cloud_colour, sun_clouds;
    } m_u{};
};

// Skid marks and smoke: soft quads blended over the scene, without writing depth.
class EffectsPass {
  public:
    explicit EffectsPass(gl::QuadIndices& quads);

    void prepare(const Frame& frame, RenderStats& stats);
    void draw(const Frame& frame, const CameraView& camera, const glm::mat4& view_projection);

  private:
    struct Vertex {
        std::array<float, 3> position;
        std::array<float, 2> corner;
        std::array<std::uint8_t, 4> colour;
        std::array<float, 2> shape;
    };
    gl::QuadStream m_stream;
    struct {
        GLint view_projection, view, right, up, fog;
    } m_u{};
    std::vector<Vertex> m_vertices; // reused every frame
};

} // namespace tarmac

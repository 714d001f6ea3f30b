#pragma once

#include <GLES3/gl3.h>
#include <glm/mat4x4.hpp>

#include <array>
#include <vector>

#include "platform/render/frame.hpp"
#include "platform/render/gl_helpers.hpp"

namespace tarmac {

struct RenderStats;

// Blob shadows: a soft dark ellipse on the ground under each caster, one quad each, blended
// over the meshes of every camera.
class ShadowPass {
  public:
    explicit ShadowPass(gl::QuadIndices& quads);
    ~ShadowPass();
    ShadowPass(const ShadowPass&) = delete;
    ShadowPass& operator=(const ShadowPass&) = delete;

    void prepare(const Frame& frame, RenderStats& stats);
    void draw(const Frame& frame, const CameraView& camera, const glm::mat4& view_projection);

  private:
    struct ShadowVertex {
        std::array<float, 3> position;
        std::array<float, 3> shape;
    };

    gl::QuadIndices& m_quads;
    GLuint m_program = 0;
    struct {
        GLint view_projection, view, fog;
    } m_u{};
    GLuint m_vao = 0;
    gl::StreamBuffer m_buffer;
    std::vector<ShadowVertex> m_vertices; // reused every frame
};

} // namespace tarmac

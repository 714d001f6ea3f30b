#pragma once

#include <GLES3/gl3.h>
#include <glm/mat4x4.hpp>

#include <array>
#include <cstdint>
#include <vector>

#include "platform/render/frame.hpp"
#include "platform/render/gl_helpers.hpp"
#include "platform/render/gpu_meshes.hpp"

namespace tarmac {

struct RenderStats;

// The meshes of a frame: sorted so that draws of one mesh sit side by side, then drawn
// instanced, one draw call per run of one mesh, layer set and handedness, for every camera.
class MeshPass {
  public:
    MeshPass();
    ~MeshPass();
    MeshPass(const MeshPass&) = delete;
    MeshPass& operator=(const MeshPass&) = delete;

    // The buffer the instances are read from; meshes are uploaded against it.
    GLuint instance_buffer() const { return m_instance_buffer.id; }

    // Sorts the frame's draws into batches and uploads their instances, once per frame.
    void prepare(const Frame& frame, const GpuMeshes& meshes, RenderStats& stats);
    // Draws the batches the camera's culling mask lets through.
    void draw(const Frame& frame, const CameraView& camera, const glm::mat4& view_projection,
              const GpuMeshes& meshes, RenderStats& stats);

  private:
    // Per mesh draw: the model matrix, its normal matrix and the tint, read with divisor 1.
    struct Instance {
        std::array<float, 16> model;
        std::array<float, 9> normal;
        std::array<float, 4> tint;
    };
    struct SortItem {
        std::uint64_t key; // mirrored, mesh slot, layers: draws of one mesh end up side by side
        std::uint32_t draw;
    };
    struct Batch {
        std::uint32_t slot, layers, first, count;
        bool mirrored;
    };

    GLuint m_program = 0;
    struct {
        GLint view_projection, view, to_light, light_colour, ambient, fog, fog_colour;
    } m_u{};
    gl::StreamBuffer m_instance_buffer;

    // Reused every frame.
    std::vector<SortItem> m_sorted;
    std::vector<Instance> m_instances;
    std::vector<Batch> m_batches;
};

} // namespace tarmac

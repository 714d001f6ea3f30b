#pragma once

#include <GLES3/gl3.h>
#include <glm/mat4x4.hpp>

#include <array>
#include <cstdint>
#include <vector>

#include "platform/render/frame.hpp"
#include "platform/render/gl_helpers.hpp"
#include "platform/render/gpu_meshes.hpp"
#include "platform/render/gpu_textures.hpp"

namespace tarmac {

struct RenderStats;

// What the lit meshes of a camera need besides their batches.
struct LitView {
    const CameraView* camera = nullptr;
    glm::mat4 view_projection{1.0f};
    glm::vec3 eye{0.0f};
    glm::vec3 sky{0.0f};              // linear: the colour glossy surfaces reflect
    GLuint shadow_map = 0;            // a depth texture
    glm::mat4 light_matrix{1.0f};     // world to the shadow map's 0..1 cube
    float shadow_strength = 0.0f;     // 0: the map is not read
    float shadow_texel = 0.0f;        // one texel, in the map's uv
};

// The meshes of a frame, drawn instanced. Each view (a camera, the shadow map) culls the
// draws to its frustum and its culling mask and sorts what is left by material (handedness,
// texture) and mesh, so that one draw call covers every instance of a mesh in one material.
// All views' instances go up in one buffer, once a frame.
class MeshPass {
  public:
    MeshPass();
    ~MeshPass();
    MeshPass(const MeshPass&) = delete;
    MeshPass& operator=(const MeshPass&) = delete;

    // The buffer the instances are read from; meshes are uploaded against it.
    GLuint instance_buffer() const { return m_instance_buffer.id; }

    // Starts a frame: forgets the last frame's views and counts draws naming no live mesh.
    void begin(const Frame& frame, const GpuMeshes& meshes, RenderStats& stats);
    // Culls, sorts and batches the draws a view sees; returns the view's number. The shadow
    // map's view takes casters only and leaves the culled count alone.
    int add_view(const Frame& frame, const glm::mat4& view_projection, std::uint32_t culling_mask,
                 bool casters_only, const GpuMeshes& meshes, RenderStats& stats);
    // Uploads every view's instances; after the last add_view, before the first draw.
    void upload();

    void draw_lit(int view, const Frame& frame, const LitView& lit, const GpuMeshes& meshes,
                  const GpuTextures& textures, RenderStats& stats);
    void draw_depth(int view, const glm::mat4& view_projection, const GpuMeshes& meshes,
                    RenderStats& stats);

  private:
    // Per mesh draw: the model matrix, its normal matrix, tint and gloss, emission and the
    // texture's scale; read with divisor 1.
    struct Instance {
        std::array<float, 16> model;
        std::array<float, 9> normal;
        std::array<float, 4> tint;
        std::array<float, 4> emissive;
    };
    struct SortItem {
        std::uint64_t key; // mirrored, texture slot, mesh slot: one material's meshes together
        std::uint32_t draw;
    };
    struct Batch {
        std::uint32_t mesh, first, count;
        TextureHandle texture;
        bool mirrored;
    };
    struct View {
        std::uint32_t first_batch = 0, batch_count = 0;
    };

    void bind_instances(const Batch& b) const;
    // One draw call for a batch, its texture (if any) bound already.
    void draw_batch(const Batch& b, const GpuMeshes& meshes) const;

    GLuint m_lit = 0, m_depth = 0;
    struct {
        GLint view_projection, view, camera, to_light, light_colour, ambient, fog, fog_colour, sky,
            base, shadow_map, light_matrix, shadow;
    } m_u{};
    GLint m_depth_view_projection = -1;
    gl::StreamBuffer m_instance_buffer;

    // Reused every frame.
    std::vector<std::uint8_t> m_live; // per draw: names a live mesh
    std::vector<SortItem> m_sorted;
    std::vector<Instance> m_instances;
    std::vector<Batch> m_batches;
    std::vector<View> m_views;
};

} // namespace tarmac

#pragma once

#include <GLES3/gl3.h>
#include <glm/vec3.hpp>

#include <cstdint>
#include <vector>

#include "platform/render/frame.hpp"
#include "platform/render/mesh_data.hpp"

namespace tarmac {

// One uploaded mesh: its vertex array, vertex and index buffers.
struct GpuMesh {
    GLuint vao = 0, vertices = 0, indices = 0;
    GLsizei index_count = 0;
    glm::vec3 bounds_min{0.0f}, bounds_max{0.0f}; // the box around its positions
    std::uint32_t generation = 0;
    bool live = false;
};

// The meshes on the GPU, in slots that are reused; a handle names a slot and its generation,
// so a released mesh's handle never reaches the mesh uploaded into its slot later.
class GpuMeshes {
  public:
    // The first attribute location of the per-instance half that the mesh pass feeds
    // (`instance_locations` from here, read with divisor 1). Before it: position, normal,
    // colour and texture coordinates.
    static constexpr GLuint instance_first_location = 4;
    static constexpr GLuint instance_locations = 9;

    GpuMeshes() = default;
    ~GpuMeshes();
    GpuMeshes(const GpuMeshes&) = delete;
    GpuMeshes& operator=(const GpuMeshes&) = delete;

    // Throws ConfigError for inconsistent data. `instance_buffer` is the buffer the instance
    // attributes are read from.
    MeshHandle upload(const MeshData& data, GLuint instance_buffer);
    void release(MeshHandle h);
    // The live mesh a handle names, or null.
    const GpuMesh* find(MeshHandle h) const;
    // The mesh of a slot that find() accepted.
    const GpuMesh& at(std::uint32_t slot) const { return m_meshes[slot - 1]; }

  private:
    static void free_mesh(GpuMesh& m);

    std::vector<GpuMesh> m_meshes; // slot - 1
    std::vector<std::uint32_t> m_free_slots;
};

} // namespace tarmac

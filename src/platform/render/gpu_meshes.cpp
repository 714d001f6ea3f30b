/*
 * Copies mesh data into GL buffers and a vertex array, and hands out handles that go stale once
 * their mesh is released. upload() checks the data, interleaves the attributes into one vertex
 * buffer, takes a slot and raises its generation; find() compares that generation with the
 * handle's. release() frees the GL objects before the slot goes back on the free list. The vertex
 * array also has the per-instance attributes switched on, but their pointers must be set before a
 * draw, which the mesh pass does for each batch.
 */
#include "platform/render/gpu_meshes.hpp"

#include <array>

#include <glm/common.hpp>

#include "platform/render/gl_helpers.hpp"

namespace tarmac {

namespace {

// One interleaved vertex of 36 bytes: position at 0, normal at 12, colour at 24 and texture
// coordinates at 28. The attribute pointers in upload() follow this layout.
struct MeshVertex {
    std::array<float, 3> position;
    std::array<float, 3> normal;
    std::array<std::uint8_t, 4> colour;
    std::array<float, 2> uv;
};

} // namespace

// Deletes GL objects, so the context must still be current.
GpuMeshes::~GpuMeshes() {
    for (auto& m : m_meshes)
        free_mesh(m);
}

void GpuMeshes::free_mesh(GpuMesh& m) {
    if (!m.live) return;
    glDeleteVertexArrays(1, &m.vao);
    const std::array<GLuint, 2> buffers{m.vertices, m.indices};
    glDeleteBuffers(2, buffers.data());
    m.vao = m.vertices = m.indices = 0;
    m.live = false;
}

const GpuMesh* GpuMeshes::find(MeshHandle h) const {
    // Slots count from 1, so slot 0 names no mesh and would wrap in `h.slot - 1`.
    if (h.slot == 0 || h.slot > m_meshes.size()) return nullptr;
    const GpuMesh& m = m_meshes[h.slot - 1];
    return m.live && m.generation == h.generation ? &m : nullptr;
}

MeshHandle GpuMeshes::upload(const MeshData& data, GLuint instance_buffer) {
    using gl::byte_offset;
    // Comes before a slot is taken, so a throw costs none. It also ensures at least one position,
    // which front() below relies on.
    validate(data);
    std::vector<MeshVertex> vertices(data.positions.size());
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        const glm::vec3 p = data.positions[i], n = data.normals[i];
        vertices[i].position = {p.x, p.y, p.z};
        vertices[i].normal = {n.x, n.y, n.z};
        vertices[i].colour = data.colours.empty() ? std::array<std::uint8_t, 4>{255, 255, 255, 255}
                                                  : gl::to_bytes(data.colours[i]);
        vertices[i].uv = data.uvs.empty() ? std::array<float, 2>{0.0f, 0.0f}
                                          : std::array<float, 2>{data.uvs[i].x, data.uvs[i].y};
    }
    const std::uint32_t slot = gl::take_slot(m_meshes, m_free_slots);
    GpuMesh& m = m_meshes[slot - 1];
    // A slot's second mesh gets a higher generation than its first, so the first one's handle
    // fails in find().
    m.generation += 1;
    m.live = true;
    m.index_count = static_cast<GLsizei>(data.indices.size());
    m.bounds_min = m.bounds_max = data.positions.front();
    for (const glm::vec3& p : data.positions) {
        m.bounds_min = glm::min(m.bounds_min, p);
        m.bounds_max = glm::max(m.bounds_max, p);
    }
    glGenVertexArrays(1, &m.vao);
    GLuint b[2];
    glGenBuffers(2, b);
    m.vertices = b[0];
    m.indices = b[1];
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.vertices);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(MeshVertex)),
                 vertices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), byte_offset(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          byte_offset(offsetof(MeshVertex, normal)));
    if (!data.colours.empty()) {
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(MeshVertex),
                              byte_offset(offsetof(MeshVertex, colour)));
    }
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          byte_offset(offsetof(MeshVertex, uv)));
    // The index buffer binding is part of the vertex array's state, so it must be made while that
    // array is bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    // The per-instance half: pointers are set per batch, the divisors once.
    glBindBuffer(GL_ARRAY_BUFFER, instance_buffer);
    for (GLuint k = 0; k < instance_locations; ++k) {
        glEnableVertexAttribArray(instance_first_location + k);
        glVertexAttribDivisor(instance_first_location + k, 1);
    }
    glBindVertexArray(0);
    return {slot, m.generation};
}

void GpuMeshes::release(MeshHandle h) {
    // A stale or repeated handle stops here; otherwise the slot could enter the free list twice
    // and be given to two meshes.
    if (!find(h)) return;
    free_mesh(m_meshes[h.slot - 1]);
    m_free_slots.push_back(h.slot);
}

} // namespace tarmac

#pragma once

// Small pieces of GL that every pass uses: programs from sources, buffers refilled each frame,
// the shared quad index buffer and the passes that draw from both, colours as bytes and the
// fog uniform; and the slots the GPU's meshes and textures are kept in.

#include <GLES3/gl3.h>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/render/frame.hpp"

namespace tarmac::gl {

// Compiles and links a program; throws std::runtime_error naming `name` and GL's log.
GLuint link_program(const std::string& vertex, const std::string& fragment, const char* name);

inline const void* byte_offset(std::size_t bytes) {
    return reinterpret_cast<const void*>(bytes);
}

// A GL buffer that is refilled every frame and only ever grows.
struct StreamBuffer {
    GLuint id = 0;
    GLenum target = GL_ARRAY_BUFFER;
    std::size_t capacity = 0;

    void upload(const void* data, std::size_t bytes);
};

// Two triangles per quad over corners 0..3, for every quad drawn from a buffer of quads
// (shadows, the UI). Grows in powers of two, from 1024 quads. Owns its buffer.
struct QuadIndices {
    GLuint id = 0;
    std::size_t capacity = 0; // quads covered

    QuadIndices() { glGenBuffers(1, &id); }
    ~QuadIndices() { glDeleteBuffers(1, &id); }
    QuadIndices(const QuadIndices&) = delete;
    QuadIndices& operator=(const QuadIndices&) = delete;

    void ensure(std::size_t quads);
};

// One attribute of a vertex: `components` values of `type` at `offset` bytes into it. Bytes
// are read as 0..1 (colours), floats as they are.
struct VertexAttribute {
    GLint components;
    GLenum type;
    std::size_t offset;
};

// What a pass that draws quads refilled every frame owns (blob shadows, effects, the UI): its
// program, its stream buffer and a vertex array that reads the buffer through the shared quad
// indices, its attributes at locations 0, 1, 2... in the order given.
struct QuadStream {
    GLuint program = 0, vao = 0;
    StreamBuffer buffer;
    QuadIndices& quads;

    QuadStream(GLuint linked, QuadIndices& shared_quads, GLsizei stride,
               std::initializer_list<VertexAttribute> attributes);
    ~QuadStream();
    QuadStream(const QuadStream&) = delete;
    QuadStream& operator=(const QuadStream&) = delete;

    // Four vertices a quad: covers them with indices and fills the buffer.
    template <class Vertex> void upload(const std::vector<Vertex>& vertices) {
        quads.ensure(vertices.size() / 4);
        buffer.upload(vertices.data(), vertices.size() * sizeof(Vertex));
    }
    // Draws `count` quads blended over what the camera has drawn, writing no depth, pulled
    // towards the eye by glPolygonOffset(`factor`, `units`) so that the surface they lie on
    // does not fight them. The program is in use and fed already.
    void draw_over_scene(std::size_t count, float factor, float units) const;
};

std::array<std::uint8_t, 4> to_bytes(glm::vec4 colour);

// An sRGB colour in linear light, as the shaders' to_linear does it (a gamma of 2).
glm::vec3 to_linear(glm::vec3 srgb);

// The light's fog as the shaders' u_fog; none when `on` is false (cameras without fog).
void set_fog(GLint location, const LightSettings& light, bool on);

// A slot for something new on the GPU, numbered from 1: the last one freed, else a new one at
// the end of `slots`.
template <class Slot>
std::uint32_t take_slot(std::vector<Slot>& slots, std::vector<std::uint32_t>& free_slots) {
    if (free_slots.empty()) {
        slots.emplace_back();
        return static_cast<std::uint32_t>(slots.size());
    }
    const std::uint32_t slot = free_slots.back();
    free_slots.pop_back();
    return slot;
}

} // namespace tarmac::gl

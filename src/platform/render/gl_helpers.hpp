#pragma once

// Small pieces of GL that every pass uses: programs from sources, buffers refilled each frame,
// the shared quad index buffer, colours as bytes and the fog uniform.

#include <GLES3/gl3.h>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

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

std::array<std::uint8_t, 4> to_bytes(glm::vec4 colour);

// An sRGB colour in linear light, as the shaders' to_linear does it (a gamma of 2).
glm::vec3 to_linear(glm::vec3 srgb);

// The light's fog as the shaders' u_fog; none when `on` is false (cameras without fog).
void set_fog(GLint location, const LightSettings& light, bool on);

} // namespace tarmac::gl

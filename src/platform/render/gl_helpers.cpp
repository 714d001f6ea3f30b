/*
 * Builds GL programs and feeds and draws the streams of quads that passes refill each frame. A
 * QuadStream records its vertex layout and the shared index buffer in a vertex array once;
 * upload() then grows the indices and replaces the vertices, and the draw relies on both being in
 * place. Buffers keep their GL names when their storage is replaced, which is what keeps those
 * recorded bindings valid. All of it needs a current GL context, destructors included.
 */
#include "platform/render/gl_helpers.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

namespace tarmac::gl {

namespace {

// A shader that did not compile or a program that did not link is deleted and thrown with
// GL's log; `get`, `get_log` and `remove` are the shader's calls or the program's.
template <class Get, class GetLog, class Remove>
void check(GLuint object, GLenum status, Get get, GetLog get_log, Remove remove, const char* kind,
           const char* name) {
    GLint ok = 0;
    get(object, status, &ok);
    if (ok) return;
    // Zero-filled, so the message is still terminated if GL writes nothing; a longer log is cut to
    // 2047 characters.
    std::array<char, 2048> log{};
    get_log(object, static_cast<GLsizei>(log.size()), nullptr, log.data());
    // The log belongs to the object, so it is read before the deletion.
    remove(object);
    throw std::runtime_error(std::string("renderer: ") + kind + " " + name + ": " + log.data());
}

GLuint compile(GLenum type, const std::string& source, const char* name) {
    const GLuint shader = glCreateShader(type);
    const char* text = source.c_str();
    // A null length array makes GL read up to the terminator; it copies the source, so the string
    // need not outlive the call.
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    check(shader, GL_COMPILE_STATUS, glGetShaderiv, glGetShaderInfoLog, glDeleteShader, "shader",
          name);
    return shader;
}

} // namespace

GLuint link_program(const std::string& vs, const std::string& fs, const char* name) {
    const GLuint v = compile(GL_VERTEX_SHADER, vs, name);
    GLuint f = 0;
    try {
        f = compile(GL_FRAGMENT_SHADER, fs, name);
    } catch (...) {
        // Nothing else owns the vertex shader yet, so it would leak if the fragment shader failed
        // to compile.
        glDeleteShader(v);
        throw;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, v);
    glAttachShader(program, f);
    glLinkProgram(program);
    // Attached shaders are only marked for deletion here and go with the program, so a failed
    // link, which deletes the program in check(), frees them too.
    glDeleteShader(v);
    glDeleteShader(f);
    check(program, GL_LINK_STATUS, glGetProgramiv, glGetProgramInfoLog, glDeleteProgram, "program",
          name);
    return program;
}

void StreamBuffer::upload(const void* data, std::size_t bytes) {
    glBindBuffer(target, id);
    // At least doubles, so slowly growing data seldom changes the size: from 1000 bytes, a request
    // for 1500 gives 2000 and one for 5000 gives 5000.
    if (bytes > capacity) capacity = std::max(bytes, capacity * 2);
    // Orphaning the old storage lets the GPU still read last frame's while we write.
    glBufferData(target, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
    // The storage may be larger than the data; only the first `bytes` are defined afterwards.
    if (bytes) glBufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), data);
}

void QuadIndices::ensure(std::size_t quads) {
    if (quads <= capacity) return;
    // Doubles from here until the request fits: with 1024 covered, a request for 5000 goes through
    // 2048 and 4096 to 8192.
    std::size_t grown = std::max<std::size_t>(capacity * 2, 1024);
    while (grown < quads)
        grown *= 2;
    std::vector<std::uint32_t> indices(grown * 6);
    for (std::size_t q = 0; q < grown; ++q) {
        // Quad 1 starts at vertex 4 and gets 4, 5, 6 and 4, 6, 7, so corners must be written in
        // order around the rim.
        const auto b = static_cast<std::uint32_t>(q * 4);
        const std::array<std::uint32_t, 6> six{b, b + 1, b + 2, b, b + 2, b + 3};
        std::copy(six.begin(), six.end(), indices.begin() + static_cast<std::ptrdiff_t>(q * 6));
    }
    // The element binding is part of a vertex array; fill it through the default one so that
    // no pass's own binding changes.
    glBindVertexArray(0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, id);
    // The new storage sits under the same id, so vertex arrays that recorded it see the longer
    // list without being bound again.
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)), indices.data(),
                 GL_STATIC_DRAW);
    capacity = grown;
}

// Takes over the linked program and deletes it in the destructor; the shared indices are only
// referenced and must outlive this object.
QuadStream::QuadStream(GLuint linked, QuadIndices& shared_quads, GLsizei stride,
                       std::initializer_list<VertexAttribute> attributes)
    : program(linked), quads(shared_quads) {
    glGenBuffers(1, &buffer.id);
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    // Each attribute pointer captures the buffer bound at that moment, so this comes before the
    // loop.
    glBindBuffer(GL_ARRAY_BUFFER, buffer.id);
    GLuint location = 0;
    for (const VertexAttribute& a : attributes) {
        glEnableVertexAttribArray(location);
        glVertexAttribPointer(location, a.components, a.type,
                              a.type == GL_UNSIGNED_BYTE ? GL_TRUE : GL_FALSE, stride,
                              byte_offset(a.offset));
        ++location;
    }
    // Recorded in the vertex array because that is still bound; unbinding it next keeps later
    // element bindings out of it.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quads.id);
    glBindVertexArray(0);
}

QuadStream::~QuadStream() {
    glDeleteBuffers(1, &buffer.id);
    glDeleteVertexArrays(1, &vao);
    glDeleteProgram(program);
}

void QuadStream::draw_over_scene(std::size_t count, float factor, float units) const {
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Colour blends by the source's alpha, while the zero and one factors leave the target's own
    // alpha untouched.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    glDepthMask(GL_FALSE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(factor, units);
    glBindVertexArray(vao);
    // Six indices a quad, from the start of the bound index buffer; `count` must not exceed the
    // quads last uploaded.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count * 6), GL_UNSIGNED_INT, nullptr);
    glDisable(GL_POLYGON_OFFSET_FILL);
    // Depth writes must come back on, since the mask also blocks clearing the depth buffer.
    // Blending stays on and culling off for the caller to deal with.
    glDepthMask(GL_TRUE);
}

std::array<std::uint8_t, 4> to_bytes(glm::vec4 c) {
    const auto b = [](float v) {
        // Rounds instead of truncating, after clamping: 0.5 becomes 128 and 1.7 becomes 255.
        return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
    };
    return {b(c.r), b(c.g), b(c.b), b(c.a)};
}

glm::vec3 to_linear(glm::vec3 c) {
    return c * c;
}

// Packs mode, start, end and density into one vec4, with mode 0 for none, 1 for linear and 2 for
// exponential. The uniform goes to the program in use, so that must be bound first. A negative
// density counts as zero.
void set_fog(GLint location, const LightSettings& light, bool on) {
    const float mode = !on                                 ? 0.0f
                       : light.fog == FogMode::linear      ? 1.0f
                       : light.fog == FogMode::exponential ? 2.0f
                                                           : 0.0f;
    glUniform4f(location, mode, light.fog_start, light.fog_end, std::max(light.fog_density, 0.0f));
}

} // namespace tarmac::gl

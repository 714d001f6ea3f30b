/*
 * Draws a Frame with OpenGL ES 3: instanced meshes, soft blob shadows and a 2D UI on top. The
 * public methods forward to Impl, which owns the GL objects, the font and the vectors reused
 * between frames. A render first sorts and batches the frame's contents and uploads them once,
 * then draws the cameras in depth order from those shared buffers, and last lays the UI over the
 * whole drawable. Meshes are named by slot and generation, so a handle kept after its release is
 * recognised as stale. All of it, destruction included, needs the GL context current.
 */
#include "platform/render/renderer.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include <GLES3/gl3.h>
#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/mat3x3.hpp>
#include <glm/matrix.hpp>

#include "platform/core/errors.hpp"
#include "platform/render/camera_math.hpp"

namespace tarmac {

namespace {

// ---------------------------------------------------------------------------------------
// Shaders. Meshes: one sun (Lambert) plus ambient, tinted per instance, fogged by the
// distance to the eye. Shadows: a soft ellipse. UI: solid or rounded quads and glyphs in one
// program, so a panel between two labels does not cost a draw call.

constexpr const char* mesh_vs = R"(#version 300 es
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec4 a_colour;
layout(location = 3) in vec4 a_model0;
layout(location = 4) in vec4 a_model1;
layout(location = 5) in vec4 a_model2;
layout(location = 6) in vec4 a_model3;
layout(location = 7) in vec3 a_normal0;
layout(location = 8) in vec3 a_normal1;
layout(location = 9) in vec3 a_normal2;
layout(location = 10) in vec4 a_tint;
uniform mat4 u_view_projection;
uniform mat4 u_view;
out vec3 v_normal;
out vec3 v_colour;
out vec3 v_eye;  // the eye-space position: the distance to it is taken per pixel, because
                 // distances interpolated across a big ground triangle come out too far
void main() {
    vec4 world = mat4(a_model0, a_model1, a_model2, a_model3) * vec4(a_position, 1.0);
    v_normal = mat3(a_normal0, a_normal1, a_normal2) * a_normal;
    v_colour = a_colour.rgb * a_tint.rgb;
    v_eye = (u_view * world).xyz;
    gl_Position = u_view_projection * world;
}
)";

// Pasted between a head and a body to make a fragment shader, so it has neither a version line nor
// a precision of its own. With linear fog from 10 to 30, a distance of 20 gives 0.5; with density
// 0.1, exponential fog at distance 10 gives about 0.63. The max() avoids dividing by zero when
// start and end coincide.
constexpr const char* fog_glsl = R"(
uniform vec4 u_fog;  // mode (0 none, 1 linear, 2 exponential), start, end, density
float fog_amount(float d) {
    if (u_fog.x < 0.5) return 0.0;
    if (u_fog.x < 1.5) return clamp((d - u_fog.y) / max(u_fog.z - u_fog.y, 0.001), 0.0, 1.0);
    return 1.0 - exp(-u_fog.w * d);
}
)";

// Must come first in the joined source: GLSL accepts the version line only at the very start,
// which is also why the raw string opens right on it. The precision set here also covers the fog
// code pasted after it.
constexpr const char* mesh_fs_head = R"(#version 300 es
precision highp float;
in vec3 v_normal;
in vec3 v_colour;
in vec3 v_eye;
uniform vec3 u_to_light;
uniform vec3 u_light_colour;
uniform vec3 u_ambient;
uniform vec3 u_fog_colour;
out vec4 o_colour;
)";

// The normal is normalised again because interpolation and scaled models change its length.
// Clamping the dot product at zero leaves faces turned away from the sun with ambient light only.
// The eye is the origin of eye space, so length(v_eye) is the distance the fog needs.
constexpr const char* mesh_fs_body = R"(
void main() {
    float diffuse = max(dot(normalize(v_normal), u_to_light), 0.0);
    vec3 lit = v_colour * (u_ambient + u_light_colour * diffuse);
    o_colour = vec4(mix(lit, u_fog_colour, fog_amount(length(v_eye))), 1.0);
}
)";

// Corners arrive already in world space from prepare_shadows, so there is no model matrix here.
constexpr const char* shadow_vs = R"(#version 300 es
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_shape;  // corner (-1..1, -1..1), opacity
uniform mat4 u_view_projection;
uniform mat4 u_view;
out vec3 v_shape;
out vec3 v_eye;
void main() {
    v_shape = a_shape;
    v_eye = (u_view * vec4(a_position, 1.0)).xyz;
    gl_Position = u_view_projection * vec4(a_position, 1.0);
}
)";

// Declares the same v_eye as the mesh shader, since the body also measures fog by the distance to
// the eye.
constexpr const char* shadow_fs_head = R"(#version 300 es
precision highp float;
in vec3 v_shape;
in vec3 v_eye;
out vec4 o_colour;
)";

// Full opacity out to 0.45 of the radius, half at 0.725 and nothing from 1 on, so the corners of
// the quad, at about 1.41, never show. Fog lowers the alpha instead of mixing in a colour: a
// shadow then fades away together with the ground under it.
constexpr const char* shadow_fs_body = R"(
void main() {
    float r = length(v_shape.xy);
    float a = v_shape.z * (1.0 - smoothstep(0.45, 1.0, r)) * (1.0 - fog_amount(length(v_eye)));
    o_colour = vec4(0.0, 0.0, 0.0, a);
}
)";

// u_pixel_to_clip is 2 / drawable size. On a drawable 800 wide, x = 400 lands at 400 * 2 / 800 - 1
// = 0, the middle; y is subtracted from 1 because pixels count downwards and clip space upwards.
constexpr const char* ui_vs = R"(#version 300 es
layout(location = 0) in vec2 a_position;  // pixels, y down
layout(location = 1) in vec2 a_uv;        // glyphs: atlas; quads: pixels from the centre
layout(location = 2) in vec4 a_colour;
layout(location = 3) in vec4 a_shape;     // half width, half height, corner radius, glyph
uniform vec2 u_pixel_to_clip;
out vec2 v_uv;
out vec4 v_colour;
out vec4 v_shape;
void main() {
    v_uv = a_uv;
    v_colour = a_colour;
    v_shape = a_shape;
    gl_Position = vec4(a_position.x * u_pixel_to_clip.x - 1.0, 1.0 - a_position.y * u_pixel_to_clip.y, 0.0, 1.0);
}
)";

// Shape.w picks the branch per vertex, so quads and glyphs can share a draw. For a quad with half
// size 50 x 20 and radius 5, the point (50, 0) gives q = (5, -15), d = 0 and coverage 0.5; the
// centre gives d = -20 and full coverage; the corner (50, 20) gives d of about 2.07 and is cut
// away.
constexpr const char* ui_fs = R"(#version 300 es
precision highp float;
in vec2 v_uv;
in vec4 v_colour;
in vec4 v_shape;
uniform sampler2D u_atlas;
out vec4 o_colour;
void main() {
    float coverage;
    if (v_shape.w > 0.5) {
        coverage = texture(u_atlas, v_uv).r;
    } else {
        // Distance to the rounded rect's edge, one pixel of smoothing.
        vec2 q = abs(v_uv) - v_shape.xy + v_shape.z;
        float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - v_shape.z;
        coverage = clamp(0.5 - d, 0.0, 1.0);
    }
    o_colour = vec4(v_colour.rgb, v_colour.a * coverage);
}
)";

// The caller owns the returned shader. On failure the log has to be read before the shader is
// deleted, since the log goes with it; one longer than the array is cut short but still ends in a
// zero.
GLuint compile(GLenum type, const std::string& source, const char* name) {
    const GLuint shader = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        std::array<char, 2048> log{};
        glGetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), nullptr, log.data());
        glDeleteShader(shader);
        throw std::runtime_error(std::string("renderer: shader ") + name + ": " + log.data());
    }
    return shader;
}

// Takes complete sources and returns a program the caller owns.
GLuint link(const std::string& vs, const std::string& fs, const char* name) {
    const GLuint v = compile(GL_VERTEX_SHADER, vs, name);
    GLuint f = 0;
    try {
        f = compile(GL_FRAGMENT_SHADER, fs, name);
    } catch (...) {
        // compile() cleans up only its own shader, so the vertex shader has to be freed here
        // before the error travels on.
        glDeleteShader(v);
        throw;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, v);
    glAttachShader(program, f);
    glLinkProgram(program);
    // An attached shader is only marked for deletion and goes when the program does, so dropping
    // both here leaves a single object to manage, on the failure path too.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        std::array<char, 2048> log{};
        glGetProgramInfoLog(program, static_cast<GLsizei>(log.size()), nullptr, log.data());
        glDeleteProgram(program);
        throw std::runtime_error(std::string("renderer: program ") + name + ": " + log.data());
    }
    return program;
}

// With a buffer bound, GL reads the pointer argument of its attribute and draw calls as an offset
// into that buffer; this makes the cast in one place.
const void* byte_offset(std::size_t bytes) {
    return reinterpret_cast<const void*>(bytes);
}

// A GL buffer that is refilled every frame and only ever grows.
struct StreamBuffer {
    // Filled in by build_buffers and deleted by ~Impl; the struct itself frees nothing, so copying
    // it does not copy the buffer.
    GLuint id = 0;
    GLenum target = GL_ARRAY_BUFFER;
    std::size_t capacity = 0;

    void upload(const void* data, std::size_t bytes) {
        glBindBuffer(target, id);
        // At least doubling keeps slow growth from resizing every frame: after 100 bytes, a
        // request for 150 raises the capacity to 200, and one for 180 then fits.
        if (bytes > capacity) capacity = std::max(bytes, capacity * 2);
        // Orphaning the old storage lets the GPU still read last frame's while we write.
        glBufferData(target, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
        // An empty upload still replaces the storage, but there is nothing to copy and data may be
        // null.
        if (bytes) glBufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), data);
    }
};

// One slot of Impl::meshes. A released entry stays in the vector with live false and keeps its
// generation, which the next upload into the slot raises.
struct GpuMesh {
    GLuint vao = 0, vertices = 0, indices = 0;
    GLsizei index_count = 0;
    std::uint32_t generation = 0;
    bool live = false;
};

// Per mesh draw: the model matrix, its normal matrix and the tint, read with divisor 1.
struct Instance {
    // Plain float arrays leave no padding: the model starts at byte 0, the normal matrix at 64 and
    // the tint at 100, for 116 bytes in all. Matrices are stored column by column, the order in
    // which mesh_vs puts them back together.
    std::array<float, 16> model;
    std::array<float, 9> normal;
    std::array<float, 4> tint;
};
// Locations 0 to 2 hold the mesh's own position, normal and colour. The instance takes the next
// eight: 3 to 6 the model, 7 to 9 the normal matrix, 10 the tint. These numbers must agree with
// the layout lines in mesh_vs.
constexpr GLuint instance_first_location = 3;

// Interleaved, 28 bytes each. The colour travels as bytes and the attribute is set up as
// normalised, so the shader sees 0 to 1.
struct MeshVertex {
    std::array<float, 3> position;
    std::array<float, 3> normal;
    std::array<std::uint8_t, 4> colour;
};

// Position is in world space; shape carries the corner signs and the opacity that shadow_fs_body
// reads.
struct ShadowVertex {
    std::array<float, 3> position;
    std::array<float, 3> shape;
};

// The four vertices of a quad repeat the same colour and shape; only position and uv differ
// between them.
struct UiVertex {
    std::array<float, 2> position;
    std::array<float, 2> uv;
    std::array<std::uint8_t, 4> colour;
    std::array<float, 4> shape;
};

struct SortItem {
    // Slot 3 on layer mask 1, not mirrored, gives (3 << 32) | 1. The mirrored bit is the highest,
    // so mirrored draws come after all the others.
    std::uint64_t key; // mirrored, mesh slot, layers: draws of one mesh end up side by side
    std::uint32_t draw;
};

// A run of entries in Impl::instances, from first on, that one instanced call can draw. The layers
// are equal throughout, so a camera's mask accepts or rejects the run as a whole.
struct Batch {
    std::uint32_t slot, layers, first, count;
    bool mirrored;
};

// A run of consecutive quads in ui_vertices. It holds the texture name and not an Atlas pointer,
// because the atlas vector may move its elements while the UI is still being prepared.
struct UiBatch {
    GLuint texture;
    std::uint32_t first_quad, quads;
    bool has_text;
};

// One font size with its texture. last_used is the frame number of the latest request, which
// atlas_for compares when it needs room.
struct Atlas {
    FontAtlas glyphs;
    GLuint texture = 0;
    std::uint64_t last_used = 0;
};

// Glyph atlases kept at once; more only when a single frame uses more sizes.
constexpr std::size_t atlas_budget = 8;

// Clamping before the cast keeps out-of-range colours from wrapping round; 0.5 becomes 127.5 and
// rounds to 128.
std::array<std::uint8_t, 4> to_bytes(glm::vec4 c) {
    const auto b = [](float v) {
        return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
    };
    return {b(c.r), b(c.g), b(c.b), b(c.a)};
}

} // namespace

// Everything behind Renderer. It has no guard against use without build_programs and
// build_buffers, which the Renderer constructor runs before anything else.
struct Renderer::Impl {
    Font font;
    RenderStats stats;
    // Raised at the start of each render, so an atlas stamped with the current number is in use by
    // the frame being prepared.
    std::uint64_t frame_number = 0;

    GLuint mesh_program = 0, shadow_program = 0, ui_program = 0;
    // Uniform locations, filled by position in build_programs: the order of these members must
    // match the order of the lookups there.
    struct {
        GLint view_projection, view, to_light, light_colour, ambient, fog, fog_colour;
    } mesh_u{};
    struct {
        GLint view_projection, view, fog;
    } shadow_u{};
    struct {
        GLint pixel_to_clip, atlas;
    } ui_u{};

    // Handles count slots from 1, which leaves 0 for "no mesh". Growing the vector moves its
    // entries, so a pointer from find() does not outlive the next upload.
    std::vector<GpuMesh> meshes; // slot - 1
    std::vector<std::uint32_t> free_slots;
    // Indexed by the value of PrimitiveKind, so a new kind needs a larger array and a place in the
    // constructor's list.
    std::array<MeshHandle, 4> primitives{};

    GLuint shadow_vao = 0, ui_vao = 0, white_texture = 0;
    StreamBuffer instance_buffer, shadow_buffer, ui_buffer;
    GLuint quad_indices = 0;
    std::size_t quad_index_capacity = 0; // quads the index buffer covers

    std::vector<Atlas> atlases;

    // Reused every frame.
    std::vector<SortItem> sorted;
    // In sorted order, not the order of Frame::draws; the batches index into this vector.
    std::vector<Instance> instances;
    std::vector<Batch> batches;
    std::vector<std::pair<float, std::uint32_t>> camera_order;
    std::vector<ShadowVertex> shadow_vertices;
    std::vector<UiVertex> ui_vertices;
    std::vector<UiBatch> ui_batches;

    explicit Impl(Font f) : font(std::move(f)) {}

    // Also runs when the Renderer constructor throws halfway, since Impl is complete by then. GL
    // ignores the name 0 in these delete calls, so objects that were never made do no harm.
    ~Impl() {
        for (auto& m : meshes)
            free_mesh(m);
        for (auto& a : atlases)
            glDeleteTextures(1, &a.texture);
        glDeleteTextures(1, &white_texture);
        const std::array<GLuint, 4> buffers{instance_buffer.id, shadow_buffer.id, ui_buffer.id,
                                            quad_indices};
        glDeleteBuffers(static_cast<GLsizei>(buffers.size()), buffers.data());
        const std::array<GLuint, 2> vaos{shadow_vao, ui_vao};
        glDeleteVertexArrays(static_cast<GLsizei>(vaos.size()), vaos.data());
        glDeleteProgram(mesh_program);
        glDeleteProgram(shadow_program);
        glDeleteProgram(ui_program);
    }

    // Does nothing for a slot already released. The generation is left alone, because resetting it
    // could make an old handle match a later mesh.
    static void free_mesh(GpuMesh& m) {
        if (!m.live) return;
        glDeleteVertexArrays(1, &m.vao);
        const std::array<GLuint, 2> buffers{m.vertices, m.indices};
        glDeleteBuffers(2, buffers.data());
        m.vao = m.vertices = m.indices = 0;
        m.live = false;
    }

    // Turns a handle into its mesh, or null for slot 0, a slot out of range, a released mesh, or a
    // slot that has since been given to another mesh.
    const GpuMesh* find(MeshHandle h) const {
        if (h.slot == 0 || h.slot > meshes.size()) return nullptr;
        const GpuMesh& m = meshes[h.slot - 1];
        return m.live && m.generation == h.generation ? &m : nullptr;
    }

    void build_programs() {
        mesh_program = link(mesh_vs, std::string(mesh_fs_head) + fog_glsl + mesh_fs_body, "mesh");
        shadow_program =
            link(shadow_vs, std::string(shadow_fs_head) + fog_glsl + shadow_fs_body, "shadow");
        ui_program = link(ui_vs, ui_fs, "ui");
        const auto u = [](GLuint p, const char* n) { return glGetUniformLocation(p, n); };
        // The initialiser goes by position and every member is a GLint, so two swapped lines would
        // compile and set the wrong uniforms. A name the linker dropped yields -1, which the
        // glUniform calls ignore.
        mesh_u = {u(mesh_program, "u_view_projection"), u(mesh_program, "u_view"),
                  u(mesh_program, "u_to_light"),        u(mesh_program, "u_light_colour"),
                  u(mesh_program, "u_ambient"),         u(mesh_program, "u_fog"),
                  u(mesh_program, "u_fog_colour")};
        shadow_u = {u(shadow_program, "u_view_projection"), u(shadow_program, "u_view"),
                    u(shadow_program, "u_fog")};
        ui_u = {u(ui_program, "u_pixel_to_clip"), u(ui_program, "u_atlas")};
        // glUniform1i writes to the program in use, hence the bind first. The sampler stays on
        // unit 0, the unit draw_ui activates, so it is set just once.
        glUseProgram(ui_program);
        glUniform1i(ui_u.atlas, 0);
    }

    void build_buffers() {
        // The VAOs record which buffer each attribute reads at the time of glVertexAttribPointer.
        // Later uploads give the same buffer names new storage, so this setup never has to be
        // repeated.
        GLuint b[4];
        glGenBuffers(4, b);
        instance_buffer.id = b[0];
        shadow_buffer.id = b[1];
        ui_buffer.id = b[2];
        quad_indices = b[3];

        glGenVertexArrays(1, &shadow_vao);
        glBindVertexArray(shadow_vao);
        glBindBuffer(GL_ARRAY_BUFFER, shadow_buffer.id);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(ShadowVertex), byte_offset(0));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(ShadowVertex),
                              byte_offset(offsetof(ShadowVertex, shape)));
        // Unlike the array buffer, the element binding is stored in the bound VAO, so each of the
        // two VAOs has to receive it.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quad_indices);

        glGenVertexArrays(1, &ui_vao);
        glBindVertexArray(ui_vao);
        glBindBuffer(GL_ARRAY_BUFFER, ui_buffer.id);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), byte_offset(0));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                              byte_offset(offsetof(UiVertex, uv)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(UiVertex),
                              byte_offset(offsetof(UiVertex, colour)));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                              byte_offset(offsetof(UiVertex, shape)));
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quad_indices);
        glBindVertexArray(0);
        // Has to follow the creation of ui_vao, which it binds to reach the element buffer.
        ensure_quad_indices(1024);

        // Meshes without vertex colours read this constant instead: white.
        glVertexAttrib4f(2, 1.0f, 1.0f, 1.0f, 1.0f);

        glGenTextures(1, &white_texture);
        glBindTexture(GL_TEXTURE_2D, white_texture);
        const std::array<std::uint8_t, 4> white{255, 255, 255, 255};
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }

    // Two triangles per quad over corners 0..3; shared by shadows and the UI.
    void ensure_quad_indices(std::size_t quads) {
        // Grows by doubling from 1024 and never shrinks: a request for 1025 quads makes room for
        // 2048. Both VAOs refer to the buffer by name, so they see the new contents without being
        // touched. Growing leaves no VAO bound, so a draw has to bind its own afterwards.
        if (quads <= quad_index_capacity) return;
        std::size_t capacity = std::max<std::size_t>(quad_index_capacity * 2, 1024);
        while (capacity < quads)
            capacity *= 2;
        std::vector<std::uint32_t> indices(capacity * 6);
        for (std::size_t q = 0; q < capacity; ++q) {
            // Quad 1 starts at vertex 4 and becomes the triangles 4, 5, 6 and 4, 6, 7. Writers
            // must therefore push corners in order around the edge.
            const auto b = static_cast<std::uint32_t>(q * 4);
            const std::array<std::uint32_t, 6> six{b, b + 1, b + 2, b, b + 2, b + 3};
            std::copy(six.begin(), six.end(), indices.begin() + static_cast<std::ptrdiff_t>(q * 6));
        }
        // The element binding is part of the VAOs; bind one so the current VAO keeps its own.
        glBindVertexArray(ui_vao);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quad_indices);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                     indices.data(), GL_STATIC_DRAW);
        glBindVertexArray(0);
        quad_index_capacity = capacity;
    }

    MeshHandle upload(const MeshData& data) {
        // Comes before a slot is taken, so an exception thrown here leaves the slot lists as they
        // were. The loop below relies on one normal for each position and, unless colours is
        // empty, one colour for each as well.
        validate(data);
        std::vector<MeshVertex> vertices(data.positions.size());
        for (std::size_t i = 0; i < vertices.size(); ++i) {
            const glm::vec3 p = data.positions[i], n = data.normals[i];
            vertices[i].position = {p.x, p.y, p.z};
            vertices[i].normal = {n.x, n.y, n.z};
            vertices[i].colour = data.colours.empty()
                                     ? std::array<std::uint8_t, 4>{255, 255, 255, 255}
                                     : to_bytes(data.colours[i]);
        }
        std::uint32_t slot = 0;
        // Released slots are reused, the latest first; otherwise the vector grows, and its new
        // size is the new slot number.
        if (!free_slots.empty()) {
            slot = free_slots.back();
            free_slots.pop_back();
        } else {
            meshes.emplace_back();
            slot = static_cast<std::uint32_t>(meshes.size());
        }
        GpuMesh& m = meshes[slot - 1];
        // A fresh slot starts at generation 1. When slot 5 is released at generation 1 and reused,
        // the new handle carries 2 and the old one no longer passes find().
        m.generation += 1;
        m.live = true;
        m.index_count = static_cast<GLsizei>(data.indices.size());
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
        // Left disabled, attribute 2 takes the constant white set in build_buffers, which is
        // context state and not part of this VAO.
        if (!data.colours.empty()) {
            glEnableVertexAttribArray(2);
            glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(MeshVertex),
                                  byte_offset(offsetof(MeshVertex, colour)));
        }
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.indices);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)),
                     data.indices.data(), GL_STATIC_DRAW);
        // The per-instance half: pointers are set per batch, the divisors once.
        glBindBuffer(GL_ARRAY_BUFFER, instance_buffer.id);
        // Divisor 1 moves these attributes on once per instance and not once per vertex. The
        // setting is kept in the VAO, so draw_camera only has to supply the pointers.
        for (GLuint k = 0; k < 8; ++k) {
            glEnableVertexAttribArray(instance_first_location + k);
            glVertexAttribDivisor(instance_first_location + k, 1);
        }
        // Unbinding first keeps later element buffer binds from changing this mesh's VAO.
        glBindVertexArray(0);
        return {slot, m.generation};
    }

    void release(MeshHandle h) {
        // A second release of the same handle stops here; without the check the slot would be
        // listed as free twice and two meshes could end up sharing it.
        if (!find(h)) return;
        free_mesh(meshes[h.slot - 1]);
        free_slots.push_back(h.slot);
    }

    Atlas& atlas_for(int pixel_size) {
        // The reference returned is good only until the next call, because adding or erasing an
        // atlas moves the others.
        for (Atlas& a : atlases) {
            if (a.glyphs.pixel_size() == pixel_size) {
                a.last_used = frame_number;
                return a;
            }
        }
        if (atlases.size() >= atlas_budget) {
            // Drop the longest unused size, but never one this frame still draws with.
            auto oldest = std::min_element(
                atlases.begin(), atlases.end(),
                [](const Atlas& a, const Atlas& b) { return a.last_used < b.last_used; });
            // If even the oldest atlas belongs to this frame, all of them do, and batches already
            // hold their texture names; the list then grows past the budget instead.
            if (oldest->last_used != frame_number) {
                glDeleteTextures(1, &oldest->texture);
                atlases.erase(oldest);
            }
        }
        Atlas a{FontAtlas(font, pixel_size), 0, frame_number};
        glGenTextures(1, &a.texture);
        glBindTexture(GL_TEXTURE_2D, a.texture);
        // Rows of a one-byte format can have any length, while GL by default expects each to start
        // on a multiple of four. The default is put back after the upload for other textures.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        const glm::ivec2 size = a.glyphs.size();
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, size.x, size.y, 0, GL_RED, GL_UNSIGNED_BYTE,
                     a.glyphs.pixels().data());
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        // Only level 0 exists and the default filter wants mipmaps, so without this line the
        // texture would be incomplete and the glyphs would not show.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // The texture now has the pixels; the atlas goes on serving the glyph quads.
        a.glyphs.drop_pixels();
        atlases.push_back(std::move(a));
        return atlases.back();
    }

    // --- one frame ----------------------------------------------------------------------

    void prepare_meshes(const Frame& frame) {
        // Builds the instance list once for all cameras. Layers are checked later, batch by batch,
        // since each camera has its own mask.
        sorted.clear();
        instances.clear();
        batches.clear();
        for (std::uint32_t i = 0; i < frame.draws.size(); ++i) {
            const MeshDraw& d = frame.draws[i];
            // A stale or empty handle costs only its own draw and shows up in the stats.
            if (!find(d.mesh)) {
                ++stats.skipped_draws;
                continue;
            }
            // A negative determinant means the model turns its triangles inside out: scale (-1, 1,
            // 1) gives -1, while (-1, -1, 1) gives +1 and is just a half turn.
            const bool mirrored = glm::determinant(glm::mat3(d.model)) < 0.0f;
            const std::uint64_t key = (std::uint64_t(mirrored) << 63) |
                                      (std::uint64_t(d.mesh.slot & 0x7fffffffu) << 32) | d.layers;
            sorted.push_back({key, i});
        }
        // Ties fall back to the draw's index, so equal keys keep the order of the frame and the
        // result is the same from run to run.
        std::sort(sorted.begin(), sorted.end(), [](const SortItem& a, const SortItem& b) {
            return a.key != b.key ? a.key < b.key : a.draw < b.draw;
        });
        for (const SortItem& s : sorted) {
            const MeshDraw& d = frame.draws[s.draw];
            // Thanks to the sort, comparing with the last batch is enough to find every change of
            // mesh, layers or winding. The new batch starts with a count of 0, raised just below
            // for its first instance too.
            if (batches.empty() || batches.back().slot != d.mesh.slot ||
                batches.back().layers != d.layers ||
                batches.back().mirrored != ((s.key >> 63) != 0))
                batches.push_back({d.mesh.slot, d.layers,
                                   static_cast<std::uint32_t>(instances.size()), 0,
                                   (s.key >> 63) != 0});
            ++batches.back().count;
            Instance& in = instances.emplace_back();
            std::copy_n(glm::value_ptr(d.model), 16, in.model.begin());
            const glm::mat3 linear(d.model);
            // The inverse transpose keeps normals at right angles to a stretched surface: scale
            // (2, 1, 1) turns into (0.5, 1, 1). A model flattened to almost no volume has no
            // usable inverse, so its normals pass through unchanged.
            const float det = glm::determinant(linear);
            const glm::mat3 normal =
                std::abs(det) > 1e-12f ? glm::transpose(glm::inverse(linear)) : glm::mat3(1.0f);
            std::copy_n(glm::value_ptr(normal), 9, in.normal.begin());
            in.tint = {d.colour.r, d.colour.g, d.colour.b, 1.0f};
        }
        instance_buffer.upload(instances.data(), instances.size() * sizeof(Instance));
    }

    void prepare_shadows(const Frame& frame) {
        // Cleared even when the frame has no shadows: draw_camera takes an empty vector as
        // "nothing to draw", and last frame's corners must not linger.
        shadow_vertices.clear();
        for (const BlobShadow& s : frame.shadows) {
            const float alpha = std::clamp(s.opacity, 0.0f, 1.0f);
            const std::array<glm::vec2, 4> corners{{{-1, -1}, {-1, 1}, {1, 1}, {1, -1}}};
            for (const glm::vec2 k : corners) {
                // Corner (-1, 1) lies at centre - half_across + half_along. The same signs go into
                // shape, where their length tells the fragment shader how far out a pixel is.
                const glm::vec3 p = s.centre + s.half_across * k.x + s.half_along * k.y;
                shadow_vertices.push_back({{p.x, p.y, p.z}, {k.x, k.y, alpha}});
            }
        }
        stats.shadows = static_cast<int>(frame.shadows.size());
        if (shadow_vertices.empty()) return;
        ensure_quad_indices(frame.shadows.size());
        shadow_buffer.upload(shadow_vertices.data(), shadow_vertices.size() * sizeof(ShadowVertex));
    }

    // Receives the glyphs font.layout places and appends four vertices for each, going round from
    // the min corner as the shared index buffer expects. The 1 at the end of shape sends them to
    // the atlas branch of ui_fs. The vector and the atlas are only referenced, so both must
    // outlive the sink.
    class UiGlyphs final : public GlyphSink {
      public:
        UiGlyphs(std::vector<UiVertex>& out, const FontAtlas& atlas,
                 std::array<std::uint8_t, 4> colour)
            : m_out(out), m_atlas(atlas), m_colour(colour) {}
        void glyph(int slot, glm::vec2 pen) override {
            const GlyphQuad q = m_atlas.quad(slot, pen);
            const std::array<float, 4> shape{0.0f, 0.0f, 0.0f, 1.0f};
            m_out.push_back({{q.min.x, q.min.y}, {q.uv_min.x, q.uv_min.y}, m_colour, shape});
            m_out.push_back({{q.max.x, q.min.y}, {q.uv_max.x, q.uv_min.y}, m_colour, shape});
            m_out.push_back({{q.max.x, q.max.y}, {q.uv_max.x, q.uv_max.y}, m_colour, shape});
            m_out.push_back({{q.min.x, q.max.y}, {q.uv_min.x, q.uv_max.y}, m_colour, shape});
            ++count;
        }
        int count = 0;

      private:
        std::vector<UiVertex>& m_out;
        const FontAtlas& m_atlas;
        std::array<std::uint8_t, 4> m_colour;
    };

    void prepare_ui(const Frame& frame) {
        // Elements are handled strictly in the frame's order. The UI has no depth test, so later
        // elements cover earlier ones and batches must not be reordered.
        ui_vertices.clear();
        ui_batches.clear();
        const auto quads_so_far = [&] {
            return static_cast<std::uint32_t>(ui_vertices.size() / 4);
        };
        const auto open_batch = [&](GLuint texture, bool text) {
            UiBatch* b = ui_batches.empty() ? nullptr : &ui_batches.back();
            // Quads never sample the texture, so they join whatever batch is open, and a batch of
            // quads alone takes on the first atlas that comes along. Only text in another atlas
            // starts a new one: panel, label at 16, panel, label at 24 makes two batches.
            if (b && (!text || !b->has_text || b->texture == texture)) {
                if (text) {
                    b->texture = texture;
                    b->has_text = true;
                }
                return;
            }
            ui_batches.push_back({texture, quads_so_far(), 0, text});
        };
        for (const UiElement& e : frame.ui) {
            const std::size_t before = ui_vertices.size();
            if (e.kind == UiElement::Kind::quad) {
                // Corners given the wrong way round are put in order, so only a rect with no area
                // is dropped below.
                const glm::vec2 lo = glm::min(e.min, e.max), hi = glm::max(e.min, e.max);
                const glm::vec2 half = (hi - lo) * 0.5f;
                if (half.x <= 0.0f || half.y <= 0.0f || e.colour.a <= 0.0f) continue;
                open_batch(white_texture, false);
                // A radius beyond the shorter half side would break the distance formula in ui_fs.
                // A 40 x 10 quad asking for 8 gets 5, which makes a pill.
                const float radius = std::clamp(e.corner_radius, 0.0f, std::min(half.x, half.y));
                const auto colour = to_bytes(e.colour);
                const std::array<float, 4> shape{half.x, half.y, radius, 0.0f};
                ui_vertices.push_back({{lo.x, lo.y}, {-half.x, -half.y}, colour, shape});
                ui_vertices.push_back({{hi.x, lo.y}, {half.x, -half.y}, colour, shape});
                ui_vertices.push_back({{hi.x, hi.y}, {half.x, half.y}, colour, shape});
                ui_vertices.push_back({{lo.x, hi.y}, {-half.x, half.y}, colour, shape});
            } else {
                const std::string_view text = frame.text_of(e);
                if (text.empty() || e.colour.a <= 0.0f) continue;
                const int size = text_pixel_size(e.text_size);
                // Safe to hold for this element only, as the next text may add or erase an atlas.
                const Atlas& atlas = atlas_for(size);
                open_batch(atlas.texture, true);
                UiGlyphs sink(ui_vertices, atlas.glyphs, to_bytes(e.colour));
                font.layout({e.min, e.max, size, e.align, e.valign, e.wrap}, text, sink);
                stats.glyphs += sink.count;
            }
            // Counted after the fact because layout decides how many glyphs there are; text that
            // yields none adds 0 here, and draw_ui passes over a batch left empty.
            ui_batches.back().quads +=
                static_cast<std::uint32_t>((ui_vertices.size() - before) / 4);
        }
        stats.ui_batches = static_cast<int>(ui_batches.size());
        stats.atlases = static_cast<int>(atlases.size());
        if (ui_vertices.empty()) return;
        ensure_quad_indices(ui_vertices.size() / 4);
        ui_buffer.upload(ui_vertices.data(), ui_vertices.size() * sizeof(UiVertex));
    }

    void set_fog(GLint location, const LightSettings& light, bool on) {
        // Packs the settings the way fog_glsl reads them. A camera with fog switched off sends
        // mode 0, whatever the scene's light says; a negative density is raised to 0 so that the
        // fog cannot brighten or overshoot.
        const float mode = !on                                 ? 0.0f
                           : light.fog == FogMode::linear      ? 1.0f
                           : light.fog == FogMode::exponential ? 2.0f
                                                               : 0.0f;
        glUniform4f(location, mode, light.fog_start, light.fog_end,
                    std::max(light.fog_density, 0.0f));
    }

    void draw_camera(const Frame& frame, const CameraView& camera, glm::ivec2 drawable) {
        const PixelRect px = viewport_pixels(camera.viewport, drawable);
        // An empty viewport would also divide by zero in the aspect ratio below. Such a camera is
        // not counted in the stats.
        if (px.width <= 0 || px.height <= 0) return;
        ++stats.cameras;
        glViewport(px.x, px.y, px.width, px.height);
        // The viewport does not limit glClear but the scissor does, so this keeps one camera's
        // clear from wiping its neighbours.
        glScissor(px.x, px.y, px.width, px.height);
        glEnable(GL_SCISSOR_TEST);
        // glClear leaves depth alone while the depth mask is off, so the mask has to be on before
        // it.
        glDepthMask(GL_TRUE);
        if (camera.clear == ClearMode::colour) {
            const glm::vec4 c = camera.clear_colour;
            glClearColor(c.r, c.g, c.b, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        } else if (camera.clear == ClearMode::depth_only) {
            glClear(GL_DEPTH_BUFFER_BIT);
        }
        const glm::mat4 view_projection =
            projection_matrix(camera,
                              static_cast<float>(px.width) / static_cast<float>(px.height)) *
            camera.view;

        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glDisable(GL_BLEND);
        if (!batches.empty()) {
            const LightSettings& light = frame.light;
            glUseProgram(mesh_program);
            glUniformMatrix4fv(mesh_u.view_projection, 1, GL_FALSE,
                               glm::value_ptr(view_projection));
            glUniformMatrix4fv(mesh_u.view, 1, GL_FALSE, glm::value_ptr(camera.view));
            const float len = glm::length(light.direction);
            // The shader wants a unit vector towards the light, the settings give the way it
            // shines: (0, -2, 0) has length 2 and becomes (0, 1, 0). A direction of no length
            // falls back to light from straight above.
            const glm::vec3 to_light = len > 1e-6f ? -light.direction / len : glm::vec3(0, 1, 0);
            glUniform3fv(mesh_u.to_light, 1, glm::value_ptr(to_light));
            const glm::vec3 sun = light.colour * std::max(light.intensity, 0.0f);
            glUniform3fv(mesh_u.light_colour, 1, glm::value_ptr(sun));
            glUniform3fv(mesh_u.ambient, 1, glm::value_ptr(light.ambient));
            glUniform3fv(mesh_u.fog_colour, 1, glm::value_ptr(light.fog_colour));
            set_fog(mesh_u.fog, light, camera.fog);
            // Each glVertexAttribPointer in the loop records the buffer bound here; binding a VAO
            // does not change that binding.
            glBindBuffer(GL_ARRAY_BUFFER, instance_buffer.id);
            for (const Batch& b : batches) {
                // One shared bit is enough for the camera to see the batch.
                if ((b.layers & camera.culling_mask) == 0) continue;
                const GpuMesh& m = meshes[b.slot - 1];
                glBindVertexArray(m.vao);
                // ES 3.0 draws have no first-instance argument, so the pointers are moved instead.
                // For first = 10 the base is 10 * 116 = 1160, and the normal matrix starts at 1160
                // + 64 = 1224.
                const std::size_t base = std::size_t(b.first) * sizeof(Instance);
                for (GLuint k = 0; k < 4; ++k)
                    glVertexAttribPointer(instance_first_location + k, 4, GL_FLOAT, GL_FALSE,
                                          sizeof(Instance),
                                          byte_offset(base + offsetof(Instance, model) + k * 16));
                for (GLuint k = 0; k < 3; ++k)
                    glVertexAttribPointer(instance_first_location + 4 + k, 3, GL_FLOAT, GL_FALSE,
                                          sizeof(Instance),
                                          byte_offset(base + offsetof(Instance, normal) + k * 12));
                glVertexAttribPointer(instance_first_location + 7, 4, GL_FLOAT, GL_FALSE,
                                      sizeof(Instance),
                                      byte_offset(base + offsetof(Instance, tint)));
                // Our front faces run clockwise on screen; a mirrored model turns them round.
                glFrontFace(b.mirrored ? GL_CCW : GL_CW);
                glDrawElementsInstanced(GL_TRIANGLES, m.index_count, GL_UNSIGNED_INT, nullptr,
                                        static_cast<GLsizei>(b.count));
                // Counted per camera: a batch seen by two cameras adds twice.
                ++stats.mesh_batches;
                stats.mesh_instances += static_cast<int>(b.count);
            }
        }
        // Shadows come after the meshes, whose depth hides the parts behind them. Layer masks do
        // not apply here: each camera that is drawn gets all the shadows.
        if (!shadow_vertices.empty()) {
            glUseProgram(shadow_program);
            glUniformMatrix4fv(shadow_u.view_projection, 1, GL_FALSE,
                               glm::value_ptr(view_projection));
            glUniformMatrix4fv(shadow_u.view, 1, GL_FALSE, glm::value_ptr(camera.view));
            set_fog(shadow_u.fog, frame.light, camera.fog);
            // The quads may be seen from either side, so their winding must not matter.
            glDisable(GL_CULL_FACE);
            glEnable(GL_BLEND);
            // The colour is darkened by the shadow's alpha, while the alpha already in the target
            // is kept as it is.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
            // Still tested against depth but not written, so overlapping shadows blend without
            // cutting each other off.
            glDepthMask(GL_FALSE);
            // Pulled towards the eye so the ground it lies on does not fight it.
            glEnable(GL_POLYGON_OFFSET_FILL);
            glPolygonOffset(-2.0f, -4.0f);
            glBindVertexArray(shadow_vao);
            // Four vertices become six indices: three shadows are 12 vertices and 18 indices.
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(shadow_vertices.size() / 4 * 6),
                           GL_UNSIGNED_INT, nullptr);
            // Left on, the offset would also pull the next camera's meshes forward, as nothing
            // else switches it off.
            glDisable(GL_POLYGON_OFFSET_FILL);
            glDepthMask(GL_TRUE);
        }
    }

    void draw_ui(glm::ivec2 drawable) {
        if (ui_batches.empty()) return;
        // The cameras leave their scissor box on, which would clip the UI to the last viewport
        // drawn.
        glDisable(GL_SCISSOR_TEST);
        glViewport(0, 0, drawable.x, drawable.y);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        // The alpha factors add coverage up properly: over an opaque target, a + 1 * (1 - a) stays
        // 1.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glUseProgram(ui_program);
        glUniform2f(ui_u.pixel_to_clip, 2.0f / static_cast<float>(drawable.x),
                    2.0f / static_cast<float>(drawable.y));
        glActiveTexture(GL_TEXTURE0);
        glBindVertexArray(ui_vao);
        for (const UiBatch& b : ui_batches) {
            if (b.quads == 0) continue;
            glBindTexture(GL_TEXTURE_2D, b.texture);
            // The offset is in bytes, six four-byte indices per quad: a batch whose first quad is
            // 10 starts at 240.
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.quads * 6), GL_UNSIGNED_INT,
                           byte_offset(std::size_t(b.first_quad) * 6 * sizeof(std::uint32_t)));
        }
    }

    void render(const Frame& frame, glm::ivec2 drawable) {
        // Counts up before anything is prepared, because atlas_for stamps and compares with this
        // number. All three prepare steps come before the first draw, since the cameras share what
        // they upload. An empty drawable ends the frame with zeroed stats.
        ++frame_number;
        stats = RenderStats{};
        if (drawable.x <= 0 || drawable.y <= 0) return;
        prepare_meshes(frame);
        prepare_shadows(frame);
        prepare_ui(frame);

        // Start from black everywhere: a scene whose cameras leave gaps (or that has none,
        // like a menu) shows no garbage, and tiled phone GPUs skip reloading the old frame.
        glDisable(GL_SCISSOR_TEST);
        // Both the scissor and the depth mask limit glClear, and the last frame may have left
        // either in another state.
        glDepthMask(GL_TRUE);
        glViewport(0, 0, drawable.x, drawable.y);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

        camera_order.clear();
        for (std::uint32_t i = 0; i < frame.cameras.size(); ++i)
            camera_order.emplace_back(frame.cameras[i].depth, i);
        // Pairs compare by depth and then by index: lower depths are drawn first and covered by
        // higher ones, and equal depths keep the frame's order.
        std::sort(camera_order.begin(), camera_order.end());
        for (const auto& [depth, index] : camera_order)
            draw_camera(frame, frame.cameras[index], drawable);

        draw_ui(drawable);
        glBindVertexArray(0);
#ifndef NDEBUG
        // Fetches one recorded error, in debug builds only; with NDEBUG set the field keeps the
        // value RenderStats starts with.
        stats.gl_error = glGetError();
#endif
    }
};

// The font loads before any GL object is made, so a failure there leaves nothing to free. The
// primitives go last, as upload refers to the instance buffer that build_buffers creates.
Renderer::Renderer(const std::filesystem::path& font_file)
    : m_impl(std::make_unique<Impl>(Font::load(font_file))) {
    m_impl->build_programs();
    m_impl->build_buffers();
    for (const PrimitiveKind k :
         {PrimitiveKind::box, PrimitiveKind::cylinder, PrimitiveKind::sphere, PrimitiveKind::plane})
        m_impl->primitives[static_cast<std::size_t>(k)] = m_impl->upload(make_primitive(k));
}

// Defined here and not in the class, because the unique_ptr can only delete Impl where the type is
// complete.
Renderer::~Renderer() = default;

MeshHandle Renderer::upload_mesh(const MeshData& mesh) {
    return m_impl->upload(mesh);
}

// Stale handles are ignored, and so are those of the built-in primitives.
void Renderer::release_mesh(MeshHandle mesh) {
    for (const MeshHandle p : m_impl->primitives)
        if (p == mesh) return; // shared by every scene; they live as long as the renderer
    m_impl->release(mesh);
}

bool Renderer::alive(MeshHandle mesh) const {
    return m_impl->find(mesh) != nullptr;
}

MeshHandle Renderer::primitive(PrimitiveKind kind) const {
    return m_impl->primitives[static_cast<std::size_t>(kind)];
}

void Renderer::render(const Frame& frame, glm::ivec2 drawable_size) {
    m_impl->render(frame, drawable_size);
}

const RenderStats& Renderer::stats() const {
    return m_impl->stats;
}

const Font& Renderer::font() const {
    return m_impl->font;
}

// Converts the size just as prepare_ui does, so the measured text has the pixel size it is drawn
// at.
glm::vec2 Renderer::measure_text(std::string_view utf8, float size, float wrap_width) const {
    return m_impl->font.measure(utf8, text_pixel_size(size), wrap_width);
}

// Reads the framebuffer bound at the time of the call, so it belongs after render and before the
// buffers are swapped. Negative sizes count as 0 and give an empty picture without a GL call.
void Renderer::read_pixels(Picture& out, glm::ivec2 drawable) const {
    out.width = std::max(drawable.x, 0);
    out.height = std::max(drawable.y, 0);
    out.rgba.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height) * 4);
    if (out.rgba.empty()) return;
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, out.width, out.height, GL_RGBA, GL_UNSIGNED_BYTE, out.rgba.data());
    // GL returns the bottom row first, while Picture keeps the top row first.
    flip_rows(out);
    // Whatever the UI's blending left in alpha, a screenshot is of an opaque screen.
    for (std::size_t i = 3; i < out.rgba.size(); i += 4)
        out.rgba[i] = 255;
}

} // namespace tarmac

#include "platform/render/renderer.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include <GLES3/gl3.h>

#include "platform/render/camera_math.hpp"
#include "platform/render/gl_helpers.hpp"
#include "platform/render/gpu_meshes.hpp"
#include "platform/render/mesh_pass.hpp"
#include "platform/render/shadow_pass.hpp"
#include "platform/render/ui_pass.hpp"

// The frame's order: clear, then each camera by depth (its meshes, then the blob shadows over
// them), then the UI over everything. The passes are in their own files, the shaders in
// shaders/.

namespace tarmac {

struct Renderer::Impl {
    Font font;
    RenderStats stats;
    std::uint64_t frame_number = 0;

    // Shared by the passes that draw quads; made before them, as their vertex arrays bind it.
    gl::QuadIndices quads;
    GpuMeshes meshes;
    MeshPass mesh_pass;
    ShadowPass shadow_pass{quads};
    UiPass ui_pass{font, quads};
    std::array<MeshHandle, 4> primitives{};

    std::vector<std::pair<float, std::uint32_t>> camera_order; // reused every frame

    explicit Impl(Font f) : font(std::move(f)) {
        quads.ensure(1024);
        // Meshes without vertex colours read this constant instead: white.
        glVertexAttrib4f(2, 1.0f, 1.0f, 1.0f, 1.0f);
    }

    MeshHandle upload(const MeshData& data) {
        return meshes.upload(data, mesh_pass.instance_buffer());
    }

    void draw_camera(const Frame& frame, const CameraView& camera, glm::ivec2 drawable) {
        const PixelRect px = viewport_pixels(camera.viewport, drawable);
        if (px.width <= 0 || px.height <= 0) return;
        ++stats.cameras;
        glViewport(px.x, px.y, px.width, px.height);
        glScissor(px.x, px.y, px.width, px.height);
        glEnable(GL_SCISSOR_TEST);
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
        mesh_pass.draw(frame, camera, view_projection, meshes, stats);
        shadow_pass.draw(frame, camera, view_projection);
    }

    void render(const Frame& frame, glm::ivec2 drawable) {
        ++frame_number;
        stats = RenderStats{};
        if (drawable.x <= 0 || drawable.y <= 0) return;
        mesh_pass.prepare(frame, meshes, stats);
        shadow_pass.prepare(frame, stats);
        ui_pass.prepare(frame, frame_number, stats);

        // Start from black everywhere: a scene whose cameras leave gaps (or that has none,
        // like a menu) shows no garbage, and tiled phone GPUs skip reloading the old frame.
        glDisable(GL_SCISSOR_TEST);
        glDepthMask(GL_TRUE);
        glViewport(0, 0, drawable.x, drawable.y);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

        camera_order.clear();
        for (std::uint32_t i = 0; i < frame.cameras.size(); ++i)
            camera_order.emplace_back(frame.cameras[i].depth, i);
        std::sort(camera_order.begin(), camera_order.end());
        for (const auto& [depth, index] : camera_order)
            draw_camera(frame, frame.cameras[index], drawable);

        ui_pass.draw(drawable);
        glBindVertexArray(0);
#ifndef NDEBUG
        stats.gl_error = glGetError();
#endif
    }
};

Renderer::Renderer(const std::filesystem::path& font_file)
    : m_impl(std::make_unique<Impl>(Font::load(font_file))) {
    for (const PrimitiveKind k :
         {PrimitiveKind::box, PrimitiveKind::cylinder, PrimitiveKind::sphere, PrimitiveKind::plane})
        m_impl->primitives[static_cast<std::size_t>(k)] = m_impl->upload(make_primitive(k));
}

Renderer::~Renderer() = default;

MeshHandle Renderer::upload_mesh(const MeshData& mesh) {
    return m_impl->upload(mesh);
}

void Renderer::release_mesh(MeshHandle mesh) {
    for (const MeshHandle p : m_impl->primitives)
        if (p == mesh) return; // shared by every scene; they live as long as the renderer
    m_impl->meshes.release(mesh);
}

bool Renderer::alive(MeshHandle mesh) const {
    return m_impl->meshes.find(mesh) != nullptr;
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

glm::vec2 Renderer::measure_text(std::string_view utf8, float size, float wrap_width) const {
    return m_impl->font.measure(utf8, text_pixel_size(size), wrap_width);
}

void Renderer::read_pixels(Picture& out, glm::ivec2 drawable) const {
    out.width = std::max(drawable.x, 0);
    out.height = std::max(drawable.y, 0);
    out.rgba.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height) * 4);
    if (out.rgba.empty()) return;
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, out.width, out.height, GL_RGBA, GL_UNSIGNED_BYTE, out.rgba.data());
    flip_rows(out);
    // Whatever the UI's blending left in alpha, a screenshot is of an opaque screen.
    for (std::size_t i = 3; i < out.rgba.size(); i += 4)
        out.rgba[i] = 255;
}

} // namespace tarmac

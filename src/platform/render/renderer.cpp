#include "platform/render/renderer.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include <GLES3/gl3.h>
#include <glm/matrix.hpp>

#include "platform/render/camera_math.hpp"
#include "platform/render/gl_helpers.hpp"
#include "platform/render/gpu_meshes.hpp"
#include "platform/render/gpu_textures.hpp"
#include "platform/render/mesh_pass.hpp"
#include "platform/render/shadow_pass.hpp"
#include "platform/render/sky_pass.hpp"
#include "platform/render/ui_pass.hpp"

// The frame's order: every view culls and batches its meshes (the cameras, then the shadow
// map on the high setting) and the instances go up at once; the shadow map is drawn; the
// window is cleared; each camera by depth draws its meshes, the sky behind them, the blob
// shadows (low setting) and the effects; then the UI over everything. The passes are in their
// own files, the shaders in shaders/.

namespace tarmac {

namespace {

// The camera the shadow map follows: the perspective camera that paints the most of the
// screen (the chase camera, not the minimap).
const CameraView* main_camera(const Frame& frame) {
    const CameraView* best = nullptr;
    float best_area = 0.0f;
    for (const CameraView& c : frame.cameras) {
        if (c.orthographic || c.clear != ClearMode::colour) continue;
        const float area = std::clamp(c.viewport.width, 0.0f, 1.0f) *
                           std::clamp(c.viewport.height, 0.0f, 1.0f);
        if (area > best_area) {
            best = &c;
            best_area = area;
        }
    }
    return best;
}

} // namespace

struct Renderer::Impl {
    Font font;
    RenderStats stats;
    std::uint64_t frame_number = 0;
    ShadowQuality quality = ShadowQuality::low;

    // Shared by the passes that draw quads; made before them, as their vertex arrays bind it.
    gl::QuadIndices quads;
    GpuMeshes meshes;
    GpuTextures textures;
    MeshPass mesh_pass;
    BlobShadowPass blob_pass{quads};
    ShadowMap shadow_map;
    SkyPass sky_pass;
    EffectsPass effects_pass{quads};
    UiPass ui_pass{font, quads};
    // Indexed by the value of PrimitiveKind, so a new kind needs a larger array and a place in the
    // constructor's list.
    std::array<MeshHandle, 4> primitives{};

    struct CameraDraw {
        float depth;
        std::uint32_t index;
        int view = -1;
        PixelRect pixels;
        glm::mat4 projection{1.0f};
    };
    std::vector<CameraDraw> camera_order; // reused every frame

    explicit Impl(Font f) : font(std::move(f)) {
        quads.ensure(1024);
        // Meshes without vertex colours read this constant instead: white.
        glVertexAttrib4f(2, 1.0f, 1.0f, 1.0f, 1.0f);
    }

    MeshHandle upload(const MeshData& data) {
        return meshes.upload(data, mesh_pass.instance_buffer());
    }

    void draw_camera(const Frame& frame, const CameraDraw& cd, bool shadowed) {
        const CameraView& camera = frame.cameras[cd.index];
        const PixelRect& px = cd.pixels;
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
        const glm::mat4 view_projection = cd.projection * camera.view;

        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glDisable(GL_BLEND);
        LitView lit;
        lit.camera = &camera;
        lit.view_projection = view_projection;
        lit.eye = glm::vec3(glm::inverse(camera.view)[3]);
        lit.sky = frame.sky.enabled ? gl::to_linear((frame.sky.horizon + frame.sky.zenith) * 0.5f)
                                    : gl::to_linear(glm::vec3(camera.clear_colour));
        lit.shadow_map = shadowed ? shadow_map.texture() : shadow_map.dummy();
        lit.light_matrix = shadow_map.light_matrix();
        lit.shadow_strength = shadowed ? 0.85f : 0.0f;
        lit.shadow_texel = ShadowMap::texel();
        mesh_pass.draw_lit(cd.view, frame, lit, meshes, textures, stats);
        sky_pass.draw(frame, camera, cd.projection, quality == ShadowQuality::high, stats);
        if (quality == ShadowQuality::low) blob_pass.draw(frame, camera, view_projection);
        effects_pass.draw(frame, camera, view_projection);
    }

    void render(const Frame& frame, glm::ivec2 drawable) {
        ++frame_number;
        stats = RenderStats{};
        if (drawable.x <= 0 || drawable.y <= 0) return;
        mesh_pass.begin(frame, meshes, stats);
        if (quality == ShadowQuality::low) blob_pass.prepare(frame, stats);
        effects_pass.prepare(frame, stats);
        ui_pass.prepare(frame, frame_number, stats);

        camera_order.clear();
        for (std::uint32_t i = 0; i < frame.cameras.size(); ++i) {
            const CameraView& c = frame.cameras[i];
            const PixelRect px = viewport_pixels(c.viewport, drawable);
            if (px.width <= 0 || px.height <= 0) continue;
            camera_order.push_back({c.depth, i, -1, px,
                                    projection_matrix(c, static_cast<float>(px.width) /
                                                             static_cast<float>(px.height))});
        }
        // By depth, equal depths in list order: an insertion sort of a few cameras, which
        // (unlike std::stable_sort) allocates nothing.
        for (std::size_t i = 1; i < camera_order.size(); ++i)
            for (std::size_t j = i; j > 0 && camera_order[j].depth < camera_order[j - 1].depth; --j)
                std::swap(camera_order[j], camera_order[j - 1]);
        for (CameraDraw& cd : camera_order) {
            const CameraView& c = frame.cameras[cd.index];
            cd.view = mesh_pass.add_view(frame, cd.projection * c.view, c.culling_mask, false,
                                         meshes, stats);
        }
        int shadow_view = -1;
        const CameraView* main = main_camera(frame);
        if (quality == ShadowQuality::high && main) {
            const glm::mat4& light = shadow_map.place(*main, frame.light.direction);
            shadow_view = mesh_pass.add_view(frame, light, ~0u, true, meshes, stats);
        }
        mesh_pass.upload();
        if (shadow_view >= 0) {
            shadow_map.begin();
            mesh_pass.draw_depth(shadow_view, shadow_map.view_projection(), meshes, stats);
            shadow_map.end();
        }

        // Start from black everywhere: a scene whose cameras leave gaps (or that has none,
        // like a menu) shows no garbage, and tiled phone GPUs skip reloading the old frame.
        glDisable(GL_SCISSOR_TEST);
        glDepthMask(GL_TRUE);
        glViewport(0, 0, drawable.x, drawable.y);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

        for (const CameraDraw& cd : camera_order)
            draw_camera(frame, cd, shadow_view >= 0);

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

// Defined here and not in the class, because the unique_ptr can only delete Impl where the type is
// complete.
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

TextureHandle Renderer::upload_texture(const Picture& picture) {
    return m_impl->textures.upload(picture);
}

void Renderer::release_texture(TextureHandle texture) {
    m_impl->textures.release(texture);
}

bool Renderer::alive(TextureHandle texture) const {
    return m_impl->textures.alive(texture);
}

void Renderer::set_shadow_quality(ShadowQuality quality) {
    m_impl->quality = quality;
}

ShadowQuality Renderer::shadow_quality() const {
    return m_impl->quality;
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

#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string_view>

#include <glm/vec2.hpp>

#include "platform/render/font.hpp"
#include "platform/render/frame.hpp"
#include "platform/render/mesh_data.hpp"
#include "platform/render/mesh_store.hpp"
#include "platform/render/picture.hpp"

namespace tarmac {

// How shadows are drawn: a shadow map of the sun (`high`), or a soft blob under each car
// (`low`, for devices that cannot afford the map).
enum class ShadowQuality : std::uint8_t { low, high };

// What the last frame cost the GPU, counted on the CPU side.
struct RenderStats {
    int cameras = 0;        // cameras drawn (those with an empty viewport are skipped)
    int mesh_batches = 0;   // instanced draw calls for meshes, all cameras together
    int mesh_instances = 0; // meshes drawn, all cameras together
    int culled = 0;         // draws left out of a camera because they lie outside its view
    int skipped_draws = 0;  // draws naming no mesh, or one already released
    int shadow_map_batches = 0; // draw calls into the shadow map
    int shadow_casters = 0;     // meshes drawn into it
    int sky_draws = 0;
    int effects = 0; // effect quads
    int shadows = 0; // blob shadows drawn (none on the high setting)
    int ui_batches = 0; // UI draw calls: one, unless a frame's glyphs overflow the glyph page
    int glyphs = 0;
    int atlases = 0;       // glyph atlases alive
    unsigned gl_error = 0; // the first GL error of the frame, in debug builds; 0 is none
};

// Draws a Frame into the current GLES 3.0 context. Meshes are uploaded once and drawn
// instanced, grouped by material and mesh, culled to each camera's view; the sun's shadow map
// on the high setting, blob shadows on the low one; the sky, effects, then the UI from one
// dynamic buffer. After the first frames of a steady scene no frame allocates.
class Renderer final : public MeshStore {
  public:
    // Needs a current context (a GlWindow), and must go before that window does: it frees
    // its GL objects on the way out. Throws std::runtime_error when the font cannot be read
    // or a shader does not build.
    explicit Renderer(const std::filesystem::path& font_file);
    ~Renderer() override;
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    MeshHandle upload_mesh(const MeshData& mesh) override;
    // The built-in shapes are shared by every scene: releasing one does nothing.
    void release_mesh(MeshHandle mesh) override;
    bool alive(MeshHandle mesh) const;
    // The built-in shapes, uploaded with the renderer.
    MeshHandle primitive(PrimitiveKind kind) const override;

    TextureHandle upload_texture(const Picture& picture) override;
    void release_texture(TextureHandle texture) override;
    bool alive(TextureHandle texture) const;

    // Low until told otherwise.
    void set_shadow_quality(ShadowQuality quality);
    ShadowQuality shadow_quality() const;

    void render(const Frame& frame, glm::ivec2 drawable_size);
    const RenderStats& stats() const;

    const Font& font() const;
    // The size a text element of `size` takes, measured as it will be drawn.
    glm::vec2 measure_text(std::string_view utf8, float size, float wrap_width = 0.0f) const;

    // Reads back the drawable, top row first, opaque. Call it after render() and before
    // the window's swap, which leaves the back buffer undefined. Reuses out's storage.
    void read_pixels(Picture& out, glm::ivec2 drawable_size) const;

  private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace tarmac

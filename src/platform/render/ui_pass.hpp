#pragma once

#include <GLES3/gl3.h>
#include <glm/vec2.hpp>

#include <array>
#include <cstdint>
#include <vector>

#include "platform/render/font.hpp"
#include "platform/render/frame.hpp"
#include "platform/render/gl_helpers.hpp"

namespace tarmac {

struct RenderStats;

// The UI layer over every camera: quads (solid or rounded) and glyphs in one program and one
// dynamic buffer. Each text size's glyph atlas is made on first use and packed into a shared
// page texture, so a whole screen of labels of many sizes is one draw call; a batch breaks
// only where a frame needs more atlases than one page holds.
class UiPass {
  public:
    UiPass(const Font& font, gl::QuadIndices& quads);
    ~UiPass();
    UiPass(const UiPass&) = delete;
    UiPass& operator=(const UiPass&) = delete;

    // Lays out the frame's UI into quads; `frame_number` tells atlases in use from old ones.
    void prepare(const Frame& frame, std::uint64_t frame_number, RenderStats& stats);
    void draw(glm::ivec2 drawable);

  private:
    struct UiVertex {
        std::array<float, 2> position;
        std::array<float, 2> uv;
        std::array<std::uint8_t, 4> colour;
        std::array<float, 4> shape;
    };
    struct UiBatch {
        GLuint texture;
        std::uint32_t first_quad, quads;
        bool has_text;
    };
    struct Atlas {
        FontAtlas glyphs;
        int page = -1;
        glm::ivec2 at{0}; // its corner in the page, texels
        std::uint64_t last_used = 0;
    };
    struct Shelf {
        int y = 0, height = 0, used = 0;
    };
    struct Page {
        GLuint texture = 0;
        std::vector<Shelf> shelves;
        int top = 0; // the first row no shelf takes
    };
    class Glyphs;

    Atlas& atlas_for(int pixel_size, std::uint64_t frame_number);
    bool place(Atlas& atlas);
    bool place_on(int page, Atlas& atlas);
    void repack(std::uint64_t frame_number);
    int add_page();

    const Font& m_font;
    gl::QuadStream m_stream;
    struct {
        GLint pixel_to_clip, atlas;
    } m_u{};
    glm::ivec2 m_page_size{2048, 2048};
    std::vector<Page> m_pages;
    std::vector<Atlas> m_atlases;

    // Reused every frame.
    std::vector<UiVertex> m_vertices;
    std::vector<UiBatch> m_batches;
};

} // namespace tarmac

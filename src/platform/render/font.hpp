#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/render/frame.hpp"

namespace tarmac {

// Vertical metrics of one line of text, in pixels; y grows downwards, so the descent is
// positive below the baseline.
struct LineMetrics {
    float ascent = 0.0f;      // baseline below the line's top
    float descent = 0.0f;     // lowest glyph extent below the baseline
    float line_height = 0.0f; // baseline to baseline
};

// Text is drawn at whole pixel sizes, one atlas each: the size a nominal size is drawn at.
int text_pixel_size(float size);

// Where text goes: a rect in pixels (origin top left, y down) and how to sit in it.
struct TextBox {
    glm::vec2 min{0.0f}, max{0.0f};
    int pixel_size = 16;
    TextAlign align = TextAlign::left;
    TextVAlign valign = TextVAlign::top;
    bool wrap = false;
};

// Receives the glyphs of a laid-out text: `slot` names the glyph in the font's set, `pen`
// is its origin (x, and the baseline's y).
class GlyphSink {
  public:
    virtual ~GlyphSink() = default;
    virtual void glyph(int slot, glm::vec2 pen) = 0;
};

// A TrueType font and the characters we draw from it: printable ASCII, Latin-1, a few
// typographic signs (dashes, quotes, ellipsis, euro) and the icons of buttons (▶ ◀ ‖ ▲ ▼ ✓ ✕
// ♪ ↻). Anything else is drawn as '?'.
class Font {
  public:
    // Throws std::runtime_error when the bytes are not a font this can read.
    explicit Font(std::vector<unsigned char> ttf);
    static Font load(const std::filesystem::path& file);
    ~Font();
    Font(Font&&) noexcept;
    Font& operator=(Font&&) noexcept;

    static int glyph_count();
    // The slot a code point is drawn with ('?' for those outside the set).
    static int glyph_slot(char32_t codepoint);

    LineMetrics line_metrics(int pixel_size) const;
    // Width of the widest line and height of the whole block. With wrap_width > 0, lines
    // break at spaces as the layout would break them in a box that wide.
    glm::vec2 measure(std::string_view utf8, int pixel_size, float wrap_width = 0.0f) const;
    // Places the text in the box: every glyph but spaces reaches the sink, in reading order.
    void layout(const TextBox& box, std::string_view utf8, GlyphSink& sink) const;

  private:
    friend class FontAtlas;
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

struct GlyphQuad {
    glm::vec2 min{0.0f}, max{0.0f};       // pixels, y down
    glm::vec2 uv_min{0.0f}, uv_max{0.0f}; // in the atlas
};

// Every glyph of a font at one pixel size, rasterised and packed into a one-channel bitmap.
class FontAtlas {
  public:
    FontAtlas(const Font& font, int pixel_size);
    ~FontAtlas();
    FontAtlas(FontAtlas&&) noexcept;
    FontAtlas& operator=(FontAtlas&&) noexcept;

    int pixel_size() const;
    glm::ivec2 size() const;
    // The corner of the bitmap the glyphs take (the rest stays empty).
    glm::ivec2 used_size() const;
    // Coverage, one byte a pixel, top row first; empty after drop_pixels().
    const std::vector<std::uint8_t>& pixels() const;
    // Once the bitmap is on the GPU only the glyph rects are needed.
    void drop_pixels();

    GlyphQuad quad(int slot, glm::vec2 pen) const;

  private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace tarmac

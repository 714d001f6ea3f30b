/*
 * Reads a TrueType font, lays out UTF-8 text with it and packs its glyphs into a bitmap for one
 * pixel size. All of it rests on a fixed set of glyph slots: a code point becomes a slot, and that
 * slot indexes the advances in the font and the packed glyphs in the atlas alike. Measuring and
 * drawing walk the text through the same line breaker, so they agree on where lines end. Layout
 * passes slots and pen positions to a sink, and the atlas turns such a pair into a textured quad.
 */
#include "platform/render/font.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include <stb_rect_pack.h>
#include <stb_truetype.h>

namespace tarmac {

namespace {

// The glyph set, in slot order: ASCII, then Latin-1, then the signs players meet in menus,
// then the icons of buttons (DejaVu Sans draws them all): play and back ▶ ◀, pause ‖, up and
// down ▲ ▼, tick ✓, close ✕, sound ♪ and turn ↻.
constexpr char32_t ascii_first = 32, ascii_count = 95;
constexpr char32_t latin_first = 160, latin_count = 96;
constexpr std::array<int, 21> extra_codepoints{
    0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2026, 0x20AC, 0x2122, 0x2190,
    0x2192, 0x25B6, 0x25C0, 0x2016, 0x25B2, 0x25BC, 0x2713, 0x2715, 0x266A, 0x21BB};
constexpr int glyph_total =
    static_cast<int>(ascii_count + latin_count) + int(extra_codepoints.size());
// The slot of '?', 63 - 32 = 31, which stands in for characters outside the set.
constexpr int question_slot = '?' - static_cast<int>(ascii_first);
constexpr int space_slot = 0;

// Oversampling sharpens small text that sits between pixels; big glyphs don't need it and
// would only make the atlas four times larger.
constexpr int oversample_limit = 48;
constexpr int max_atlas_side = 4096;

// Decodes one code point and advances `i`; malformed bytes come out as U+FFFD.
char32_t next_codepoint(std::string_view s, std::size_t& i) {
    // Plain char may be signed; without the cast, bytes from 0x80 up could turn negative and spoil
    // the comparisons.
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = byte(i++);
    if (c < 0x80) return c;
    int extra = 0;
    char32_t cp = 0;
    if ((c & 0xE0) == 0xC0) {
        extra = 1;
        cp = c & 0x1Fu;
    } else if ((c & 0xF0) == 0xE0) {
        extra = 2;
        cp = c & 0x0Fu;
    } else if ((c & 0xF8) == 0xF0) {
        extra = 3;
        cp = c & 0x07u;
    } else
        return 0xFFFD;
    for (int k = 0; k < extra; ++k) {
        // The byte that breaks a sequence is not consumed, so it is read again as the start of the
        // next character: C3 41 gives U+FFFD and then "A".
        if (i >= s.size() || (byte(i) & 0xC0) != 0x80) return 0xFFFD;
        // Each following byte adds six bits. For E2 82 AC, cp goes from 0x2 to 0x82 to 0x20AC, the
        // euro sign.
        cp = (cp << 6) | (byte(i++) & 0x3Fu);
    }
    return cp;
}

// The bytes between end and next are not drawn: the newline, or the spaces at which the line was
// wrapped.
struct Line {
    std::size_t begin = 0, end = 0; // bytes of the line
    std::size_t next = 0;           // where the following line starts
    float width = 0.0f;
};

} // namespace

int text_pixel_size(float size) {
    // Rounding NaN or infinity to an integer has no defined result, so these get a fixed size
    // before lround.
    if (!std::isfinite(size)) return 16;
    return static_cast<int>(std::clamp(std::lround(size), 4L, 200L));
}

// The stb font info points into data, so these bytes must neither change nor be freed while info
// is in use. Moving a Font hands over the whole Impl and leaves both where they are.
struct Font::Impl {
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
    int ascent = 0, descent = 0, line_gap = 0; // font units; descent negative
    std::array<int, glyph_total> advance{};    // font units
    std::vector<std::int16_t> ascii_kern;      // ascii_count² pairs, font units

    float scale(int pixel_size) const {
        // Pixels per font unit, chosen so that ascent minus descent fills pixel_size. With an
        // ascent of 1900 and a descent of -500, 24 pixels give 24 / 2400 = 0.01.
        return stbtt_ScaleForPixelHeight(&info, static_cast<float>(pixel_size));
    }
    float kern(char32_t a, char32_t b) const {
        // Callers start a line with a previous character of 0, which falls below the range and so
        // gets no kerning.
        if (a < ascii_first || b < ascii_first || a >= ascii_first + ascii_count ||
            b >= ascii_first + ascii_count)
            return 0.0f;
        // One row per left-hand character: "AV" is at 33 * 95 + 54 = 3189.
        return ascii_kern[(a - ascii_first) * ascii_count + (b - ascii_first)];
    }

    // The next line from byte `pos`: up to a newline, or with wrap_width > 0 up to the last
    // space that keeps it within the width (a word wider than the box gets a line of its own,
    // split where it overflows).
    Line next_line(std::string_view s, std::size_t pos, float scale, float wrap_width) const {
        // Starts out as the whole rest of the text, which is the answer if neither a newline nor
        // the width ends the line sooner.
        Line line{pos, s.size(), s.size(), 0.0f};
        float pen = 0.0f;
        char32_t previous = 0;
        bool have_break = false;
        std::size_t break_at = 0;
        float break_width = 0.0f;
        std::size_t i = pos;
        while (i < s.size()) {
            const std::size_t at = i;
            char32_t cp = next_codepoint(s, i);
            // The index is already past the newline, so the next line starts after it while this
            // one ends before it.
            if (cp == '\n') return {pos, at, i, pen};
            if (cp == '\t') cp = ' ';
            // Characters outside the set are measured as the '?' that will be drawn for them.
            const float step =
                (kern(previous, cp) + static_cast<float>(advance[glyph_slot(cp)])) * scale;
            if (cp == ' ') {
                // Spaces never overflow: a line may end in them, they hang past the box.
                have_break = true;
                // Remembers the line as it was before this space. In a run of spaces the last one
                // wins, so the width then includes the earlier ones.
                break_at = at;
                break_width = pen;
            } else if (wrap_width > 0.0f && pen + step > wrap_width && at > pos) {
                // With 10 pixels a character, no kerning and a width of 50, "abc defg" overflows
                // at "e" (60 > 50). It goes back to the space, giving "abc" with width 30, and the
                // next line starts at "d".
                if (have_break) {
                    std::size_t next = break_at;
                    // Skips the whole run of spaces, so a wrapped line does not begin with them.
                    while (next < s.size() && s[next] == ' ')
                        ++next;
                    return {pos, break_at, next, break_width};
                }
                // The overflow test asks for at > pos, so a line holds at least one character.
                // Without that, a box narrower than a glyph would return the same position for
                // ever.
                return {pos, at, at, pen};
            }
            pen += step;
            previous = cp;
        }
        line.width = pen;
        return line;
    }

    template <class F>
    void for_each_line(std::string_view s, int pixel_size, float wrap_width, F&& f) const {
        const float k = scale(pixel_size);
        std::size_t pos = 0;
        // The body runs before the test, so even empty text yields one line; callers that want
        // none return earlier. A newline at the very end adds no further line: "a\n" is one line,
        // "a\n\nb" three.
        do {
            const Line line = next_line(s, pos, k, wrap_width);
            f(line);
            pos = line.next;
        } while (pos < s.size());
    }
};

Font::Font(std::vector<unsigned char> ttf) : m_impl(std::make_unique<Impl>()) {
    Impl& f = *m_impl;
    // The bytes must be in their final place before stbtt_InitFont, which keeps a pointer to them.
    f.data = std::move(ttf);
    if (f.data.empty()) throw std::runtime_error("font: no data");
    // Finds the first font, whether the data is a single font or a collection; a negative offset
    // means it is neither.
    const int offset = stbtt_GetFontOffsetForIndex(f.data.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&f.info, f.data.data(), offset))
        throw std::runtime_error("font: not a TrueType font");
    stbtt_GetFontVMetrics(&f.info, &f.ascent, &f.descent, &f.line_gap);
    // Scaling divides by this height, so it must be above zero.
    if (f.ascent - f.descent <= 0) throw std::runtime_error("font: no vertical metrics");
    for (char32_t cp = ascii_first; cp < ascii_first + ascii_count; ++cp)
        stbtt_GetCodepointHMetrics(&f.info, static_cast<int>(cp), &f.advance[glyph_slot(cp)],
                                   nullptr);
    for (char32_t cp = latin_first; cp < latin_first + latin_count; ++cp)
        stbtt_GetCodepointHMetrics(&f.info, static_cast<int>(cp), &f.advance[glyph_slot(cp)],
                                   nullptr);
    for (const int cp : extra_codepoints)
        stbtt_GetCodepointHMetrics(&f.info, cp, &f.advance[glyph_slot(static_cast<char32_t>(cp))],
                                   nullptr);
    // Kerning of ASCII pairs, looked up once: headings like "AVAILABLE" need it, and a
    // table keeps the per-frame layout cheap.
    f.ascii_kern.resize(ascii_count * ascii_count);
    for (char32_t a = 0; a < ascii_count; ++a)
        for (char32_t b = 0; b < ascii_count; ++b)
            f.ascii_kern[a * ascii_count + b] =
                static_cast<std::int16_t>(stbtt_GetCodepointKernAdvance(
                    &f.info, static_cast<int>(a + ascii_first), static_cast<int>(b + ascii_first)));
}

Font Font::load(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("font: cannot open " + file.string());
    std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in),
                                     std::istreambuf_iterator<char>()};
    // The stream iterators simply stop at a read error, so a broken read would otherwise look like
    // a short file.
    if (in.bad()) throw std::runtime_error("font: cannot read " + file.string());
    return Font(std::move(bytes));
}

// Defaulted here, after Impl is defined, because destroying one needs its full type. A moved-from
// Font has no Impl left and may only be assigned to or destroyed.
Font::~Font() = default;
Font::Font(Font&&) noexcept = default;
Font& Font::operator=(Font&&) noexcept = default;

int Font::glyph_count() {
    return glyph_total;
}

// Slots 0 to 94 are ASCII, 95 to 190 Latin-1 and 191 to 211 the extra signs. For example U+00E9
// (233) gets 95 + 233 - 160 = 168. The atlas stores its glyphs in this same order, so a change
// here must be made there too.
int Font::glyph_slot(char32_t cp) {
    if (cp >= ascii_first && cp < ascii_first + ascii_count)
        return static_cast<int>(cp - ascii_first);
    if (cp >= latin_first && cp < latin_first + latin_count)
        return static_cast<int>(ascii_count + cp - latin_first);
    for (std::size_t i = 0; i < extra_codepoints.size(); ++i)
        if (static_cast<char32_t>(extra_codepoints[i]) == cp)
            return static_cast<int>(ascii_count + latin_count + i);
    // U+FFFD from malformed text ends up here as well and shows as '?'.
    return question_slot;
}

LineMetrics Font::line_metrics(int pixel_size) const {
    const float k = m_impl->scale(pixel_size);
    // The font's descent is negative; it is negated here so that callers get a positive distance
    // below the baseline.
    return {static_cast<float>(m_impl->ascent) * k, static_cast<float>(-m_impl->descent) * k,
            static_cast<float>(m_impl->ascent - m_impl->descent + m_impl->line_gap) * k};
}

glm::vec2 Font::measure(std::string_view utf8, int pixel_size, float wrap_width) const {
    if (utf8.empty()) return {0.0f, 0.0f};
    float width = 0.0f;
    int lines = 0;
    m_impl->for_each_line(utf8, pixel_size, wrap_width, [&](const Line& line) {
        width = std::max(width, line.width);
        ++lines;
    });
    const LineMetrics m = line_metrics(pixel_size);
    // The line gap counts only between lines, not below the last. With ascent 19, descent 5 and
    // line height 27, three lines are 24 + 2 * 27 = 78 high.
    return {width, m.ascent + m.descent + static_cast<float>(lines - 1) * m.line_height};
}

void Font::layout(const TextBox& box, std::string_view utf8, GlyphSink& sink) const {
    if (utf8.empty()) return;
    // At least 1, because a wrap width of 0 means no wrapping at all.
    const float wrap_width = box.wrap ? std::max(box.max.x - box.min.x, 1.0f) : 0.0f;
    // Needs the same size and wrap width as the walk below, or the vertical alignment would be
    // worked out for other line breaks.
    const glm::vec2 block = measure(utf8, box.pixel_size, wrap_width);
    const LineMetrics m = line_metrics(box.pixel_size);
    // y grows downward, so the block hangs from top and its first baseline lies one ascent lower.
    float top = box.min.y;
    if (box.valign == TextVAlign::middle)
        top = (box.min.y + box.max.y - block.y) * 0.5f;
    else if (box.valign == TextVAlign::bottom)
        top = box.max.y - block.y;
    // Baselines on whole pixels keep the strokes crisp; x stays fractional, which is what
    // the horizontal oversampling is for.
    float baseline = std::round(top + m.ascent);
    const float k = m_impl->scale(box.pixel_size);
    m_impl->for_each_line(utf8, box.pixel_size, wrap_width, [&](const Line& line) {
        float x = box.min.x;
        if (box.align == TextAlign::center)
            x = (box.min.x + box.max.x - line.width) * 0.5f;
        else if (box.align == TextAlign::right)
            x = box.max.x - line.width;
        char32_t previous = 0;
        for (std::size_t i = line.begin; i < line.end;) {
            char32_t cp = next_codepoint(utf8, i);
            if (cp == '\t') cp = ' ';
            const int slot = glyph_slot(cp);
            // Kerning and advance add up just as in next_line, which keeps centred and
            // right-aligned lines in line with their measured width.
            x += m_impl->kern(previous, cp) * k;
            // A space has nothing to draw and only moves the pen.
            if (slot != space_slot) sink.glyph(slot, {x, baseline});
            x += static_cast<float>(m_impl->advance[slot]) * k;
            previous = cp;
        }
        baseline += m.line_height;
    });
}

// chars holds one entry per glyph slot. pixels has one byte of coverage per pixel, and used is the
// part of the bitmap that glyphs reach.
struct FontAtlas::Impl {
    int pixel_size = 0;
    glm::ivec2 size{0};
    glm::ivec2 used{0};
    std::vector<std::uint8_t> pixels;
    std::vector<stbtt_packedchar> chars;
};

FontAtlas::FontAtlas(const Font& font, int pixel_size) : m_impl(std::make_unique<Impl>()) {
    Impl& a = *m_impl;
    // pixel_size() reports this clamped value, which may differ from the size asked for.
    a.pixel_size = std::clamp(pixel_size, 1, 400);
    // Sized before packing, since the ranges below point into it.
    a.chars.resize(glyph_total);
    const Font::Impl& f = *font.m_impl;
    const int over = a.pixel_size <= oversample_limit ? 2 : 1;

    // Size the bitmap from the glyph boxes so the packer usually succeeds first time.
    const float k = f.scale(a.pixel_size);
    long area = 0;
    const auto add_area = [&](int cp) {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        stbtt_GetCodepointBitmapBox(&f.info, cp, k * static_cast<float>(over),
                                    k * static_cast<float>(over), &x0, &y0, &x1, &y1);
        // The extra pixels allow for the padding and the oversampling around each glyph.
        area += long(x1 - x0 + over + 1) * long(y1 - y0 + over + 1);
    };
    for (char32_t cp = ascii_first; cp < ascii_first + ascii_count; ++cp)
        add_area(static_cast<int>(cp));
    for (char32_t cp = latin_first; cp < latin_first + latin_count; ++cp)
        add_area(static_cast<int>(cp));
    for (const int cp : extra_codepoints)
        add_area(cp);
    glm::ivec2 side{64, 64};
    // Leaves a quarter to spare for gaps, and doubles the shorter side so that the shape stays
    // near square. An area of 10000 needs 12500: 64x64 and 128x64 are too small, 128x128 is
    // enough.
    while (long(side.x) * side.y < area + area / 4) {
        if (side.x <= side.y)
            side.x *= 2;
        else
            side.y *= 2;
    }

    // stb takes this list through a non-const pointer, so it gets a copy of the constant.
    std::array<int, extra_codepoints.size()> extras = extra_codepoints;
    for (;;) {
        // Each attempt starts again from a blank bitmap of the current size.
        a.pixels.assign(static_cast<std::size_t>(side.x) * static_cast<std::size_t>(side.y), 0);
        stbtt_pack_context pack{};
        // Stride 0 means rows without gaps; the padding of 1 keeps filtered sampling from picking
        // up a neighbouring glyph.
        if (!stbtt_PackBegin(&pack, a.pixels.data(), side.x, side.y, 0, 1, nullptr))
            throw std::runtime_error("font: cannot start packing an atlas");
        stbtt_PackSetOversampling(&pack, static_cast<unsigned>(over), static_cast<unsigned>(over));
        std::array<stbtt_pack_range, 3> ranges{};
        const float px = static_cast<float>(a.pixel_size);
        // The three ranges fill consecutive stretches of chars, in the order glyph_slot counts, so
        // a slot is a direct index into it.
        ranges[0] = {px,
                     static_cast<int>(ascii_first),
                     nullptr,
                     static_cast<int>(ascii_count),
                     a.chars.data(),
                     0,
                     0};
        ranges[1] = {px,
                     static_cast<int>(latin_first),
                     nullptr,
                     static_cast<int>(latin_count),
                     a.chars.data() + ascii_count,
                     0,
                     0};
        ranges[2] = {px,
                     0,
                     extras.data(),
                     static_cast<int>(extras.size()),
                     a.chars.data() + ascii_count + latin_count,
                     0,
                     0};
        // Returns zero if even one glyph found no room; the loop then enlarges the bitmap and
        // packs everything again.
        const int packed = stbtt_PackFontRanges(&pack, f.data.data(), 0, ranges.data(),
                                                static_cast<int>(ranges.size()));
        stbtt_PackEnd(&pack);
        if (packed) break;
        if (side.x >= max_atlas_side && side.y >= max_atlas_side)
            throw std::runtime_error("font: glyphs of size " + std::to_string(a.pixel_size) +
                                     " do not fit an atlas");
        if (side.x <= side.y)
            side.x *= 2;
        else
            side.y *= 2;
    }
    a.size = side;
    for (const stbtt_packedchar& c : a.chars) {
        // x1 and y1 lie just past the glyph, and one more pixel keeps a blank margin. The clamp
        // below holds glyphs at the edge to the bitmap.
        a.used.x = std::max(a.used.x, int(c.x1) + 1);
        a.used.y = std::max(a.used.y, int(c.y1) + 1);
    }
    a.used = glm::min(a.used, side);
}

FontAtlas::~FontAtlas() = default;
FontAtlas::FontAtlas(FontAtlas&&) noexcept = default;
FontAtlas& FontAtlas::operator=(FontAtlas&&) noexcept = default;

int FontAtlas::pixel_size() const {
    return m_impl->pixel_size;
}
glm::ivec2 FontAtlas::size() const {
    return m_impl->size;
}
glm::ivec2 FontAtlas::used_size() const {
    return m_impl->used;
}
const std::vector<std::uint8_t>& FontAtlas::pixels() const {
    return m_impl->pixels;
}
void FontAtlas::drop_pixels() {
    // clear() would keep the memory; swapping with an empty vector releases it. Sizes and quads
    // still work afterwards, as they do not read the pixels.
    std::vector<std::uint8_t>().swap(m_impl->pixels);
}

GlyphQuad FontAtlas::quad(int slot, glm::vec2 pen) const {
    stbtt_aligned_quad q{};
    // Copies, because stb moves them on by the glyph's advance. That result is dropped: layout
    // moves the pen itself, with kerning.
    float x = pen.x, y = pen.y;
    // The final 0 turns off snapping to whole pixels, so the fractional x from layout survives.
    stbtt_GetPackedQuad(m_impl->chars.data(), m_impl->size.x, m_impl->size.y,
                        std::clamp(slot, 0, glyph_total - 1), &x, &y, &q, 0);
    return {{q.x0, q.y0}, {q.x1, q.y1}, {q.s0, q.t0}, {q.s1, q.t1}};
}

} // namespace tarmac

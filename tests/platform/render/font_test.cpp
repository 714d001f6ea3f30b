/*
 * Tests the font from file to atlas: loading, the mapping of code points to glyph slots,
 * measuring, layout and packing. Layout hands each glyph's slot and pen position to a sink, which
 * here just records them, so that order, line breaks and alignment can be checked without drawing.
 * Where the inked area matters, a FontAtlas turns the recorded slots and pens into quads.
 */
#include "platform/render/font.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace tarmac {
namespace {

// Loaded at the first call and kept until the program ends, so the tests share one parsed font and
// may hold references to it.
const Font& dejavu() {
    static const Font font = Font::load(TARMAC_BINARY_DIR "/fonts/DejaVuSans.ttf");
    return font;
}

struct Placed {
    int slot;
    glm::vec2 pen;
};

// Keeps the glyphs in the order layout reports them, which lets the tests compare text order and
// find line breaks.
class Recorder final : public GlyphSink {
  public:
    void glyph(int slot, glm::vec2 pen) override { glyphs.push_back({slot, pen}); }
    std::vector<Placed> glyphs;
};

// The slots layout should report for a text: spaces and line breaks put no glyph in the sink, so
// they are left out. It goes byte by byte and therefore suits ASCII only. The cast keeps a
// negative char from turning into a huge code point.
std::vector<int> slots_of(std::string_view text) {
    std::vector<int> out;
    for (const char c : text)
        if (c != ' ' && c != '\n') out.push_back(Font::glyph_slot(static_cast<unsigned char>(c)));
    return out;
}

TEST(TextPixelSize, RoundsAndClamps) {
    // Sizes are rounded to the nearest pixel and held within 4 to 200. Values that are not finite
    // give 16, so infinity does not end up at the upper limit.
    const std::pair<float, int> cases[] = {{16.0f, 16}, {31.6f, 32},   {31.4f, 31}, {0.0f, 4},
                                           {-8.0f, 4},  {999.0f, 200}, {NAN, 16},   {INFINITY, 16}};
    for (const auto& [size, px] : cases)
        EXPECT_EQ(text_pixel_size(size), px) << size;
}

TEST(Font, RejectsWhatIsNotAFont) {
    EXPECT_THROW(Font(std::vector<unsigned char>{}), std::runtime_error);
    EXPECT_THROW(Font(std::vector<unsigned char>(64, 7)), std::runtime_error);
    EXPECT_THROW(Font::load(TARMAC_BINARY_DIR "/fonts/no-such-font.ttf"), std::runtime_error);
}

TEST(Font, GlyphSlotsCoverTheSetAndFallBackToQuestionMark) {
    // The fallback slot: a code point that maps here, other than the question mark itself, has no
    // glyph of its own.
    const int question = Font::glyph_slot('?');
    EXPECT_EQ(Font::glyph_slot(' '), 0);
    EXPECT_NE(Font::glyph_slot(U'é'), question);
    EXPECT_NE(Font::glyph_slot(U'€'), question);
    EXPECT_NE(Font::glyph_slot(U'…'), question);
    EXPECT_EQ(Font::glyph_slot(U'日'), question);
    EXPECT_EQ(Font::glyph_slot(0x7F), question);
    std::vector<int> seen;
    for (char32_t cp : {U'A', U'z', U'~', U'\u00A0', U'ÿ', U'—', U'→', U'▶', U'◀', U'‖', U'▲',
                        U'▼', U'✓', U'✕', U'♪', U'↻'})
        seen.push_back(Font::glyph_slot(cp));
    // Sorting puts equal slots side by side for adjacent_find, and leaves the highest slot last
    // for the bound check below.
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(std::adjacent_find(seen.begin(), seen.end()), seen.end())
        << "two code points share a slot";
    EXPECT_LT(seen.back(), Font::glyph_count());
}

TEST(Font, MeasuresLinesAndBlocks) {
    const Font& f = dejavu();
    const LineMetrics m = f.line_metrics(32);
    EXPECT_NEAR(m.ascent + m.descent, 32.0f, 1e-3f); // the size is the line's full height
    EXPECT_GE(m.line_height, 32.0f);
    // Empty text has no height either; it does not count as one blank line.
    EXPECT_EQ(f.measure("", 32), glm::vec2(0.0f));

    const glm::vec2 one = f.measure("Lap 1/3", 32);
    EXPECT_NEAR(one.y, 32.0f, 1e-3f);
    EXPECT_GT(one.x, 60.0f);
    EXPECT_LT(one.x, 160.0f);
    EXPECT_NEAR(f.measure("Lap 1/3", 64).x, 2.0f * one.x, 0.5f); // widths scale with size
    EXPECT_LT(f.measure("iiii", 32).x, f.measure("WWWW", 32).x);

    // Two lines: the widest sets the width, the height adds one line spacing.
    const glm::vec2 two = f.measure("Lap 1/3\nBest 1:02.45", 32);
    EXPECT_NEAR(two.x, f.measure("Best 1:02.45", 32).x, 1e-3f);
    // Only the step between lines uses line_height, so n lines measure size + (n - 1) *
    // line_height, not n * line_height.
    EXPECT_NEAR(two.y, 32.0f + m.line_height, 1e-3f);
    // Pairs like "AV" sit closer than their letters alone.
    EXPECT_LT(f.measure("AV", 32).x, f.measure("A", 32).x + f.measure("V", 32).x - 0.5f);
}

TEST(Font, DecodesUtf8AndReplacesWhatItCannotDraw) {
    Recorder r;
    // The literal is split before the 5 because a hex escape takes every hex digit that follows:
    // \xAC5 would be read as a single escape.
    dejavu().layout({{0, 0}, {500, 100}, 24},
                    "Caf\xC3\xA9 \xE2\x82\xAC"
                    "5 \xFF\xE6\x97\xA5!",
                    r);
    std::vector<int> slots;
    for (const Placed& p : r.glyphs)
        slots.push_back(p.slot);
    const int q = Font::glyph_slot('?');
    // The first question mark stands for 0xFF, which is never valid in UTF-8. The second stands
    // for a well-formed three-byte character that the glyph set lacks, so it is replaced once and
    // not once per byte.
    const std::vector<int> expected{Font::glyph_slot('C'),
                                    Font::glyph_slot('a'),
                                    Font::glyph_slot('f'),
                                    Font::glyph_slot(U'é'),
                                    Font::glyph_slot(U'€'),
                                    Font::glyph_slot('5'),
                                    q,
                                    q,
                                    Font::glyph_slot('!')};
    EXPECT_EQ(slots, expected);
    // A sequence cut short at the end of the string is one replacement, not a read past it.
    Recorder cut;
    // The view ends after two bytes of a three-byte sequence, so the three glyphs are a, b and one
    // question mark.
    dejavu().layout({{0, 0}, {500, 100}, 24}, std::string_view("ab\xE2\x82", 4), cut);
    EXPECT_EQ(cut.glyphs.size(), 3u);
}

// Every glyph of an aligned label, as the atlas will draw it, lands inside the label's rect
// and hugs the side (or centre) it is aligned to.
TEST(Font, AlignedGlyphsStayInTheirRect) {
    const Font& f = dejavu();
    const FontAtlas atlas(f, 28);
    const glm::vec2 lo{100, 50}, hi{500, 130};
    const std::string_view text = "Best Lap 1:02.45";
    for (const TextAlign h : {TextAlign::left, TextAlign::center, TextAlign::right}) {
        for (const TextVAlign v : {TextVAlign::top, TextVAlign::middle, TextVAlign::bottom}) {
            SCOPED_TRACE(testing::Message() << "align " << int(h) << " valign " << int(v));
            Recorder r;
            f.layout({lo, hi, 28, h, v}, text, r);
            ASSERT_EQ(r.glyphs.size(), slots_of(text).size());
            // Starts inside out, so that the first quad sets both corners.
            glm::vec2 ink_lo(1e9f), ink_hi(-1e9f);
            for (const Placed& p : r.glyphs) {
                // A pen position is not where the ink lies; the atlas quad adds the glyph's own
                // offset and size.
                const GlyphQuad q = atlas.quad(p.slot, p.pen);
                ink_lo = glm::min(ink_lo, q.min);
                ink_hi = glm::max(ink_hi, q.max);
            }
            EXPECT_GE(ink_lo.x, lo.x - 1.0f);
            EXPECT_LE(ink_hi.x, hi.x + 1.0f);
            EXPECT_GE(ink_lo.y, lo.y - 1.0f);
            EXPECT_LE(ink_hi.y, hi.y + 1.0f);
            const float slack_x = 4.0f, slack_y = 9.0f; // side bearings; cap height vs. line
            if (h == TextAlign::left) {
                EXPECT_NEAR(ink_lo.x, lo.x, slack_x);
            }
            if (h == TextAlign::right) {
                EXPECT_NEAR(ink_hi.x, hi.x, slack_x);
            }
            // The sum of two opposite edges is twice their centre, which is why the slack is
            // doubled too.
            if (h == TextAlign::center) {
                EXPECT_NEAR(ink_lo.x + ink_hi.x, lo.x + hi.x, 2 * slack_x);
            }
            if (v == TextVAlign::top) {
                EXPECT_NEAR(ink_lo.y, lo.y, slack_y);
            }
            if (v == TextVAlign::bottom) {
                EXPECT_NEAR(ink_hi.y, hi.y, slack_y);
            }
            if (v == TextVAlign::middle) {
                EXPECT_NEAR(ink_lo.y + ink_hi.y, lo.y + hi.y, 2 * slack_y);
            }
        }
    }
}

TEST(Font, WrapsAtSpacesWithinTheWidth) {
    const Font& f = dejavu();
    const std::string_view text = "Watch a short video to double the coins of this race";
    const float width = 260.0f;
    const glm::vec2 size = f.measure(text, 24, width);
    EXPECT_LE(size.x, width);
    const LineMetrics m = f.line_metrics(24);
    // Solves height = 24 + (lines - 1) * line_height for the number of lines; lround absorbs the
    // float error.
    const int lines = static_cast<int>(std::lround((size.y - 24.0f) / m.line_height)) + 1;
    EXPECT_GE(lines, 3);

    Recorder r;
    f.layout({{0, 0}, {width, 300}, 24, TextAlign::left, TextVAlign::top, true}, text, r);
    std::vector<int> slots;
    std::vector<float> baselines;
    for (const Placed& p : r.glyphs) {
        slots.push_back(p.slot);
        // Glyphs arrive line by line, so a changed pen height marks a new line. A layout that
        // returned to an earlier line would add an extra entry and fail the count below.
        if (baselines.empty() || p.pen.y != baselines.back()) baselines.push_back(p.pen.y);
        EXPECT_LE(p.pen.x, width);
    }
    EXPECT_EQ(slots, slots_of(text)); // nothing lost, nothing reordered
    EXPECT_EQ(static_cast<int>(baselines.size()), lines);
    EXPECT_TRUE(std::is_sorted(baselines.begin(), baselines.end()));
    // Lines start at the left edge: no line begins with the space it was broken at.
    for (std::size_t i = 1; i < r.glyphs.size(); ++i)
        if (r.glyphs[i].pen.y != r.glyphs[i - 1].pen.y) {
            EXPECT_LT(r.glyphs[i].pen.x, 3.0f);
        }
}

TEST(Font, AWordWiderThanTheBoxIsSplitNotLost) {
    const Font& f = dejavu();
    const std::string_view text = "Supercalifragilistic";
    Recorder r;
    f.layout({{0, 0}, {60, 400}, 20, TextAlign::left, TextVAlign::top, true}, text, r);
    EXPECT_EQ(r.glyphs.size(), text.size());
    // A lower bound: no line may be wider than 60, so a word 170 pixels wide, for example, needs
    // at least three lines. Splitting between letters can waste some width and add more.
    const float lines_needed = std::ceil(f.measure(text, 20).x / 60.0f);
    EXPECT_GE(lines_needed, 3.0f);
    EXPECT_GE(f.measure(text, 20, 60).y,
              20.0f + (lines_needed - 1) * f.line_metrics(20).line_height);
    EXPECT_LE(f.measure(text, 20, 60).x, 60.0f);
    // A box narrower than any letter still gives one letter a line, and ends.
    EXPECT_EQ(f.measure("WWW", 20, 1.0f).y, f.measure("W\nW\nW", 20).y);
}

TEST(FontAtlas, PacksEveryGlyphAtSmallAndLargeSizes) {
    for (const int px : {10, 32, 120}) {
        SCOPED_TRACE(px);
        const FontAtlas atlas(dejavu(), px);
        const glm::ivec2 s = atlas.size();
        // Zero for a power of two, as in 64 & 63; a side of 96 would give 96 & 95 = 64.
        EXPECT_EQ(s.x & (s.x - 1), 0);
        EXPECT_EQ(s.y & (s.y - 1), 0);
        EXPECT_EQ(atlas.pixels().size(), std::size_t(s.x) * std::size_t(s.y));
        EXPECT_GT(std::count_if(atlas.pixels().begin(), atlas.pixels().end(),
                                [](auto v) { return v > 128; }),
                  0);
        for (const char32_t cp : {U'A', U'g', U'é', U'€', U'→'}) {
            // With the pen at the origin the quad is relative to the baseline, and y grows
            // downwards, so ink above the baseline is negative.
            const GlyphQuad q = atlas.quad(Font::glyph_slot(cp), {0, 0});
            EXPECT_GT(q.max.x - q.min.x, px * 0.2f);
            EXPECT_LT(q.min.y, 0.0f); // above the baseline
            EXPECT_GE(q.uv_min.x, 0.0f);
            EXPECT_LE(q.uv_max.x, 1.0f);
            EXPECT_GE(q.uv_min.y, 0.0f);
            EXPECT_LE(q.uv_max.y, 1.0f);
            EXPECT_LT(q.uv_min.x, q.uv_max.x);
        }
    }
}

} // namespace
} // namespace tarmac

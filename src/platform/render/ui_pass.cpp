#include "platform/render/ui_pass.hpp"

#include <algorithm>

#include <glm/common.hpp>

#include "platform/render/embedded_shaders.hpp"
#include "platform/render/renderer.hpp"

namespace tarmac {

namespace {

// Glyph atlases kept at once (a screen uses a dozen sizes); more only when one frame uses more.
constexpr std::size_t atlas_budget = 16;

} // namespace

class UiPass::Glyphs final : public GlyphSink {
  public:
    // `offset` and `scale` take the atlas's uvs to the page's.
    Glyphs(std::vector<UiVertex>& out, const FontAtlas& atlas, std::array<std::uint8_t, 4> colour,
           glm::vec2 offset, glm::vec2 scale, const UiTurn& turn)
        : m_out(out), m_atlas(atlas), m_colour(colour), m_offset(offset), m_scale(scale),
          m_turn(turn) {}
    void glyph(int slot, glm::vec2 pen) override {
        GlyphQuad q = m_atlas.quad(slot, pen);
        q.uv_min = m_offset + q.uv_min * m_scale;
        q.uv_max = m_offset + q.uv_max * m_scale;
        const std::array<float, 4> shape{0.0f, 0.0f, 0.0f, 1.0f};
        m_out.push_back({at({q.min.x, q.min.y}), {q.uv_min.x, q.uv_min.y}, m_colour, shape});
        m_out.push_back({at({q.max.x, q.min.y}), {q.uv_max.x, q.uv_min.y}, m_colour, shape});
        m_out.push_back({at({q.max.x, q.max.y}), {q.uv_max.x, q.uv_max.y}, m_colour, shape});
        m_out.push_back({at({q.min.x, q.max.y}), {q.uv_min.x, q.uv_max.y}, m_colour, shape});
        ++count;
    }
    int count = 0;

  private:
    std::array<float, 2> at(glm::vec2 p) const {
        const glm::vec2 t = m_turn.apply(p);
        return {t.x, t.y};
    }

    std::vector<UiVertex>& m_out;
    const FontAtlas& m_atlas;
    std::array<std::uint8_t, 4> m_colour;
    glm::vec2 m_offset, m_scale;
    const UiTurn& m_turn;
};

UiPass::UiPass(const Font& font, gl::QuadIndices& quads)
    : m_font(font),
      m_stream(gl::link_program(shaders::ui_vert, shaders::ui_frag, "ui"), quads, sizeof(UiVertex),
               {{2, GL_FLOAT, 0},
                {2, GL_FLOAT, offsetof(UiVertex, uv)},
                {4, GL_UNSIGNED_BYTE, offsetof(UiVertex, colour)},
                {4, GL_FLOAT, offsetof(UiVertex, shape)}}) {
    m_u = {glGetUniformLocation(m_stream.program, "u_pixel_to_clip"),
           glGetUniformLocation(m_stream.program, "u_atlas")};
    glUseProgram(m_stream.program);
    glUniform1i(m_u.atlas, 0);

    GLint most = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &most);
    // Wide enough for a dozen text sizes side by side on its shelves (8 MB of one byte a
    // texel), or what the GPU allows.
    m_page_size = {std::clamp(most, 512, 4096), std::clamp(most, 512, 2048)};
    add_page();
}

UiPass::~UiPass() {
    for (const Page& p : m_pages)
        glDeleteTextures(1, &p.texture);
}

int UiPass::add_page() {
    Page p;
    glGenTextures(1, &p.texture);
    glBindTexture(GL_TEXTURE_2D, p.texture);
    // Cleared, so that filtering at an atlas's edge reads no garbage.
    const std::vector<std::uint8_t> zero(std::size_t(m_page_size.x) * std::size_t(m_page_size.y), 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, m_page_size.x, m_page_size.y, 0, GL_RED, GL_UNSIGNED_BYTE,
                 zero.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    m_pages.push_back(std::move(p));
    return static_cast<int>(m_pages.size()) - 1;
}

// Shelf packing: an atlas goes on the first shelf tall enough with room left, else on a new
// shelf under the others. A texel of gap keeps neighbours out of each other's filtering.
bool UiPass::place_on(int page, Atlas& a) {
    Page& p = m_pages[static_cast<std::size_t>(page)];
    const glm::ivec2 used = a.glyphs.used_size();
    const glm::ivec2 size = used + 1;
    if (size.x > m_page_size.x || size.y > m_page_size.y) return false;
    Shelf* shelf = nullptr;
    for (Shelf& s : p.shelves)
        if (s.height >= size.y && s.used + size.x <= m_page_size.x) {
            shelf = &s;
            break;
        }
    if (!shelf) {
        if (p.top + size.y > m_page_size.y) return false;
        p.shelves.push_back({p.top, size.y, 0});
        p.top += size.y;
        shelf = &p.shelves.back();
    }
    a.page = page;
    a.at = {shelf->used, shelf->y};
    shelf->used += size.x;
    // Only the corner the glyphs take goes up; its rows lie the whole atlas's width apart.
    glBindTexture(GL_TEXTURE_2D, p.texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, a.glyphs.size().x);
    glTexSubImage2D(GL_TEXTURE_2D, 0, a.at.x, a.at.y, used.x, used.y, GL_RED, GL_UNSIGNED_BYTE,
                    a.glyphs.pixels().data());
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    return true;
}

bool UiPass::place(Atlas& a) {
    for (int page = 0; page < static_cast<int>(m_pages.size()); ++page)
        if (place_on(page, a)) return true;
    return false;
}

// Drops the atlases this frame has not used, longest unused first, until the rest fit again,
// and lays what is left out afresh on the first page.
void UiPass::repack(std::uint64_t frame_number) {
    std::sort(m_atlases.begin(), m_atlases.end(),
              [](const Atlas& a, const Atlas& b) { return a.last_used > b.last_used; });
    while (!m_atlases.empty() && m_atlases.back().last_used != frame_number &&
           m_atlases.size() >= atlas_budget)
        m_atlases.pop_back();
    for (Page& p : m_pages) {
        p.shelves.clear();
        p.top = 0;
    }
    std::size_t kept = 0;
    for (Atlas& a : m_atlases) {
        if (place(a)) {
            m_atlases[kept++] = std::move(a);
        } else if (a.last_used == frame_number) {
            // In use now and without room: a page of its own.
            place_on(add_page(), a);
            m_atlases[kept++] = std::move(a);
        }
    }
    m_atlases.erase(m_atlases.begin() + static_cast<std::ptrdiff_t>(kept), m_atlases.end());
}

UiPass::Atlas& UiPass::atlas_for(int pixel_size, std::uint64_t frame_number) {
    for (Atlas& a : m_atlases) {
        if (a.glyphs.pixel_size() == pixel_size) {
            a.last_used = frame_number;
            return a;
        }
    }
    m_atlases.push_back({FontAtlas(m_font, pixel_size), -1, {}, frame_number});
    if (m_atlases.size() > atlas_budget || !place(m_atlases.back())) {
        repack(frame_number);
        for (Atlas& a : m_atlases)
            if (a.glyphs.pixel_size() == pixel_size) return a;
    }
    return m_atlases.back();
}

void UiPass::prepare(const Frame& frame, std::uint64_t frame_number, RenderStats& stats) {
    // Every size the frame uses gets its atlas first: placing one may move the others, which
    // must happen before any glyph is laid out against their places.
    for (const UiElement& e : frame.ui)
        if (e.kind == UiElement::Kind::text && e.colour.a > 0.0f && e.text_length > 0)
            atlas_for(text_pixel_size(e.text_size), frame_number);
    m_vertices.clear();
    m_batches.clear();
    const auto quads_so_far = [&] { return static_cast<std::uint32_t>(m_vertices.size() / 4); };
    const auto open_batch = [&](GLuint texture, bool text) {
        UiBatch* b = m_batches.empty() ? nullptr : &m_batches.back();
        if (b && (!text || !b->has_text || b->texture == texture)) {
            if (text) {
                b->texture = texture;
                b->has_text = true;
            }
            return;
        }
        m_batches.push_back({texture, quads_so_far(), 0, text});
    };
    for (const UiElement& e : frame.ui) {
        const std::size_t before = m_vertices.size();
        if (e.kind == UiElement::Kind::quad) {
            const glm::vec2 lo = glm::min(e.min, e.max), hi = glm::max(e.min, e.max);
            const glm::vec2 half = (hi - lo) * 0.5f;
            if (half.x <= 0.0f || half.y <= 0.0f || e.colour.a <= 0.0f) continue;
            open_batch(m_pages.front().texture, false);
            const float radius = std::clamp(e.corner_radius, 0.0f, std::min(half.x, half.y));
            const auto colour = gl::to_bytes(e.colour);
            // The shape's last value tells the shader what to draw: 0 a filled quad, -w a ring
            // w pixels wide (a ring as wide as the quad is the filled quad).
            const float ring = e.outline > 0.0f && e.outline < std::min(half.x, half.y)
                                   ? -e.outline
                                   : 0.0f;
            const std::array<float, 4> shape{half.x, half.y, radius, ring};
            const auto at = [&](float x, float y) {
                const glm::vec2 p = e.turn.apply({x, y});
                return std::array<float, 2>{p.x, p.y};
            };
            m_vertices.push_back({at(lo.x, lo.y), {-half.x, -half.y}, colour, shape});
            m_vertices.push_back({at(hi.x, lo.y), {half.x, -half.y}, colour, shape});
            m_vertices.push_back({at(hi.x, hi.y), {half.x, half.y}, colour, shape});
            m_vertices.push_back({at(lo.x, hi.y), {-half.x, half.y}, colour, shape});
        } else {
            const std::string_view text = frame.text_of(e);
            if (text.empty() || e.colour.a <= 0.0f) continue;
            const int size = text_pixel_size(e.text_size);
            const Atlas& atlas = atlas_for(size, frame_number);
            open_batch(m_pages[static_cast<std::size_t>(atlas.page)].texture, true);
            const glm::vec2 page(m_page_size);
            Glyphs sink(m_vertices, atlas.glyphs, gl::to_bytes(e.colour), glm::vec2(atlas.at) / page,
                        glm::vec2(atlas.glyphs.size()) / page, e.turn);
            m_font.layout({e.min, e.max, size, e.align, e.valign, e.wrap}, text, sink);
            stats.glyphs += sink.count;
        }
        m_batches.back().quads += static_cast<std::uint32_t>((m_vertices.size() - before) / 4);
    }
    stats.ui_batches = static_cast<int>(m_batches.size());
    stats.atlases = static_cast<int>(m_atlases.size());
    if (m_vertices.empty()) return;
    m_stream.upload(m_vertices);
}

void UiPass::draw(glm::ivec2 drawable) {
    if (m_batches.empty()) return;
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, drawable.x, drawable.y);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(m_stream.program);
    glUniform2f(m_u.pixel_to_clip, 2.0f / static_cast<float>(drawable.x),
                2.0f / static_cast<float>(drawable.y));
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(m_stream.vao);
    for (const UiBatch& b : m_batches) {
        if (b.quads == 0) continue;
        glBindTexture(GL_TEXTURE_2D, b.texture);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.quads * 6), GL_UNSIGNED_INT,
                       gl::byte_offset(std::size_t(b.first_quad) * 6 * sizeof(std::uint32_t)));
    }
}

} // namespace tarmac

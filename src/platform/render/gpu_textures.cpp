/*
 * Keeps colour pictures as GL textures in reused slots, with a one-pixel white texture standing in
 * wherever a handle names nothing live. upload() checks the picture, then fills a slot and raises
 * its generation; alive() is the test that release() and gl_name() both go through. Construction,
 * upload and destruction call GL, so they need a current context.
 */
#include "platform/render/gpu_textures.hpp"

#include <array>
#include <string>

#include "platform/core/errors.hpp"
#include "platform/render/gl_helpers.hpp"

namespace tarmac {

GpuTextures::GpuTextures() {
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &m_max_size);
    glGenTextures(1, &m_white);
    glBindTexture(GL_TEXTURE_2D, m_white);
    const std::array<std::uint8_t, 4> white{255, 255, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white.data());
    // Needed because this texture has no mipmaps: GL's default minifying filter expects them and
    // would treat the texture as incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

GpuTextures::~GpuTextures() {
    for (const Slot& s : m_slots)
        if (s.name) glDeleteTextures(1, &s.name);
    glDeleteTextures(1, &m_white);
}

TextureHandle GpuTextures::upload(const Picture& p) {
    // Four bytes a pixel: 2 x 2 needs exactly 16. The sides are widened before multiplying so that
    // large ones do not overflow int.
    if (p.width <= 0 || p.height <= 0 ||
        p.rgba.size() != std::size_t(p.width) * std::size_t(p.height) * 4)
        throw ConfigError("texture: a picture of " + std::to_string(p.width) + " x " +
                          std::to_string(p.height) + " pixels has no matching pixels");
    if (p.width > m_max_size || p.height > m_max_size)
        throw ConfigError("texture: " + std::to_string(p.width) + " x " +
                          std::to_string(p.height) + " is past this GPU's " +
                          std::to_string(m_max_size) + " pixels a side");
    const std::uint32_t slot = gl::take_slot(m_slots, m_free);
    Slot& s = m_slots[slot - 1];
    s.generation += 1;
    glGenTextures(1, &s.name);
    // Replaces whatever the active texture unit had bound, and the binding stays after the return.
    glBindTexture(GL_TEXTURE_2D, s.name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_SRGB8_ALPHA8, p.width, p.height, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, p.rgba.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    return {slot, s.generation};
}

// After a release the generation still matches the old handle until the slot is reused; the zero
// name is what marks it dead meanwhile.
bool GpuTextures::alive(TextureHandle h) const {
    return h.slot != 0 && h.slot <= m_slots.size() && m_slots[h.slot - 1].name != 0 &&
           m_slots[h.slot - 1].generation == h.generation;
}

void GpuTextures::release(TextureHandle h) {
    if (!alive(h)) return;
    Slot& s = m_slots[h.slot - 1];
    glDeleteTextures(1, &s.name);
    s.name = 0;
    m_free.push_back(h.slot);
}

GLuint GpuTextures::gl_name(TextureHandle h) const {
    return alive(h) ? m_slots[h.slot - 1].name : m_white;
}

} // namespace tarmac

#pragma once

#include <GLES3/gl3.h>

#include <cstdint>
#include <vector>

#include "platform/render/frame.hpp"
#include "platform/render/picture.hpp"

namespace tarmac {

// The textures on the GPU, in reused slots like the meshes: colour pictures stored as sRGB
// (the GPU turns them into linear light as it samples), repeating, with mipmaps.
class GpuTextures {
  public:
    GpuTextures();
    ~GpuTextures();
    GpuTextures(const GpuTextures&) = delete;
    GpuTextures& operator=(const GpuTextures&) = delete;

    // Throws ConfigError for a picture of no pixels or of a size GL cannot take.
    TextureHandle upload(const Picture& picture);
    void release(TextureHandle h);
    bool alive(TextureHandle h) const;
    // The GL texture a handle names; white for none or a released one.
    GLuint gl_name(TextureHandle h) const;

  private:
    struct Slot {
        GLuint name = 0;
        std::uint32_t generation = 0;
    };
    std::vector<Slot> m_slots; // slot - 1; name 0 while free
    std::vector<std::uint32_t> m_free;
    GLuint m_white = 0;
    GLint m_max_size = 2048;
};

} // namespace tarmac

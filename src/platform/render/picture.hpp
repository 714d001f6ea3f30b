#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include <glm/vec4.hpp>

namespace tarmac {

// An RGBA picture, eight bits a channel, top row first (as image files store them).
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    // (x, y) from the top left; the caller keeps them inside the picture.
    glm::u8vec4 pixel(int x, int y) const {
        const auto i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                        static_cast<std::size_t>(x)) *
                       4;
        return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
    }
};

// Reverses the row order in place: the GPU reads pixels bottom row first.
void flip_rows(Picture& image);

// Reads a PNG (or another picture stb_image knows) as RGBA8. Throws ConfigError "FILE: WHY"
// for a file that is missing, damaged, or more than `max_side` pixels a side.
Picture load_picture(const std::filesystem::path& file, int max_side = 4096);

// Writes a PNG; throws std::runtime_error when the file cannot be written.
void write_png(const std::filesystem::path& file, const Picture& image);

} // namespace tarmac

/*
 * Reads, writes and flips pictures held as tightly packed RGBA8 rows, with stb_image doing the
 * decoding and encoding. Loading checks a file in steps, from cheap to costly, before the pixels
 * are copied into a Picture.
 */
#include "platform/render/picture.hpp"

#include <algorithm>
#include <stdexcept>

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <stb_image.h>
#include <stb_image_write.h>

#include "platform/core/errors.hpp"

namespace tarmac {

void flip_rows(Picture& image) {
    const auto row = static_cast<std::size_t>(image.width) * 4;
    // The two rows move towards each other and stop when they meet, so an odd height leaves its
    // middle row alone: with 5 rows, 0 swaps with 4 and 1 with 3.
    for (int top = 0, bottom = image.height - 1; top < bottom; ++top, --bottom) {
        const auto a =
            image.rgba.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(top));
        const auto b = image.rgba.begin() +
                       static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(bottom));
        std::swap_ranges(a, a + static_cast<std::ptrdiff_t>(row), b);
    }
}

Picture load_picture(const std::filesystem::path& file, int max_side) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw ConfigError(file.string() + ": cannot be opened");
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                           std::istreambuf_iterator<char>());
    // The upper bound of 2^30 bytes also keeps the size within the int that stb_image takes as a
    // length.
    if (bytes.empty() || bytes.size() > std::size_t(1) << 30)
        throw ConfigError(file.string() + ": not a picture");
    int w = 0, h = 0, channels = 0;
    const int length = static_cast<int>(bytes.size());
    // Only the header is read here, so a picture with too long a side is refused before memory for
    // its pixels is allocated.
    if (!stbi_info_from_memory(bytes.data(), length, &w, &h, &channels))
        throw ConfigError(file.string() + ": not a picture (" + stbi_failure_reason() + ")");
    if (w <= 0 || h <= 0 || w > max_side || h > max_side)
        throw ConfigError(file.string() + ": " + std::to_string(w) + " x " + std::to_string(h) +
                          " pixels; at most " + std::to_string(max_side) + " a side");
    // The 4 asks for RGBA whatever the file holds; `channels` still gets the file's own count. The
    // unique_ptr frees stb's buffer even if the copy below throws.
    const std::unique_ptr<unsigned char, void (*)(void*)> pixels(
        stbi_load_from_memory(bytes.data(), length, &w, &h, &channels, 4), stbi_image_free);
    if (!pixels) throw ConfigError(file.string() + ": damaged (" + stbi_failure_reason() + ")");
    Picture p;
    p.width = w;
    p.height = h;
    p.rgba.assign(pixels.get(), pixels.get() + std::size_t(w) * std::size_t(h) * 4);
    return p;
}

void write_png(const std::filesystem::path& file, const Picture& image) {
    const auto expected =
        static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4;
    // stb_image_write takes a bare pointer and trusts the sizes, so a buffer that does not match
    // them must stop here.
    if (image.width <= 0 || image.height <= 0 || image.rgba.size() != expected)
        throw std::runtime_error("screenshot: no picture to write to " + file.string());
    if (!stbi_write_png(file.string().c_str(), image.width, image.height, 4, image.rgba.data(),
                        image.width * 4))
        throw std::runtime_error("screenshot: cannot write " + file.string());
}

} // namespace tarmac

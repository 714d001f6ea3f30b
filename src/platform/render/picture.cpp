/*
 * Turns an RGBA picture upside down in place and writes one out as a PNG, both relying on tightly
 * packed rows of width * 4 bytes.
 */
#include "platform/render/picture.hpp"

#include <algorithm>
#include <stdexcept>

#include <stb_image_write.h>

namespace tarmac {

void flip_rows(Picture& image) {
    const auto row = static_cast<std::size_t>(image.width) * 4;
    // Swaps rows from the outside in: of 3 rows, 0 and 2 change places and the middle one stays. A
    // height of 0 never enters the loop.
    for (int top = 0, bottom = image.height - 1; top < bottom; ++top, --bottom) {
        const auto a =
            image.rgba.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(top));
        const auto b = image.rgba.begin() +
                       static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(bottom));
        std::swap_ranges(a, a + static_cast<std::ptrdiff_t>(row), b);
    }
}

void write_png(const std::filesystem::path& file, const Picture& image) {
    // A negative side wraps to a huge value in this cast, so the signs are tested separately
    // below.
    const auto expected =
        static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4;
    if (image.width <= 0 || image.height <= 0 || image.rgba.size() != expected)
        throw std::runtime_error("screenshot: no picture to write to " + file.string());
    if (!stbi_write_png(file.string().c_str(), image.width, image.height, 4, image.rgba.data(),
                        image.width * 4))
        throw std::runtime_error("screenshot: cannot write " + file.string());
}

} // namespace tarmac

/*
 * Checks flip_rows and write_png on small numbered pictures. The PNG test writes to the temporary
 * directory, reads the file back with stb_image and compares the bytes, which covers row order and
 * channels together; the failure cases expect an exception.
 */
#include "platform/render/picture.hpp"

#include <filesystem>
#include <stdexcept>

#include <gtest/gtest.h>
#include <stb/stb_image.h>

namespace tarmac {
namespace {

// Red and green hold x and y, so a pixel tells where it came from: (1, 2) becomes 1, 2, 12, 255.
Picture numbered(int w, int h) {
    Picture img{w, h, {}};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.rgba.insert(img.rgba.end(),
                            {std::uint8_t(x), std::uint8_t(y), std::uint8_t(10 * x + y), 255});
    return img;
}

TEST(Picture, FlipRowsReversesRowsAndKeepsColumns) {
    for (const int h : {1, 2, 3}) {
        Picture img = numbered(2, h);
        flip_rows(img);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < 2; ++x)
                EXPECT_EQ(img.pixel(x, y), numbered(2, h).pixel(x, h - 1 - y));
    }
}

TEST(Picture, PngRoundTripsTopRowFirst) {
    const auto file = std::filesystem::temp_directory_path() / "tarmac_image_test.png";
    const Picture img = numbered(5, 3);
    write_png(file, img);
    int w = 0, h = 0, n = 0;
    // Asking for 4 channels makes the decoded buffer the same size as rgba.
    unsigned char* data = stbi_load(file.string().c_str(), &w, &h, &n, 4);
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(w, 5);
    ASSERT_EQ(h, 3);
    EXPECT_TRUE(std::equal(img.rgba.begin(), img.rgba.end(), data));
    stbi_image_free(data);
    std::filesystem::remove(file);
}

TEST(Picture, WritingFailsLoudly) {
    EXPECT_THROW(
        write_png(std::filesystem::temp_directory_path() / "no-such-dir" / "x.png", numbered(2, 2)),
        std::runtime_error);
    EXPECT_THROW(write_png(std::filesystem::temp_directory_path() / "empty.png", Picture{}),
                 std::runtime_error);
    Picture short_data = numbered(4, 4);
    // A 4 by 4 picture needs 64 bytes; 10 do not even fill one 16-byte row.
    short_data.rgba.resize(10);
    EXPECT_THROW(write_png(std::filesystem::temp_directory_path() / "short.png", short_data),
                 std::runtime_error);
}

} // namespace
} // namespace tarmac

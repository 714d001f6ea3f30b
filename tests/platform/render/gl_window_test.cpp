/*
 * Checks that a window size parses from two plain positive numbers joined by a lowercase x, and
 * that malformed, zero, negative or oversized text yields no value.
 */
#include "platform/render/gl_window.hpp"

#include <gtest/gtest.h>

namespace tarmac {
namespace {

TEST(WindowSize, ParsesWidthByHeight) {
    EXPECT_EQ(parse_window_size("1280x720"), glm::ivec2(1280, 720));
    EXPECT_EQ(parse_window_size("720x1560"), glm::ivec2(720, 1560));
    for (const char* bad : {"", "1280", "1280x", "x720", "0x720", "-5x720", "12a0x720",
                            "1280x720x3", "1280 x 720", "99999x720", "1280X720"})
        EXPECT_FALSE(parse_window_size(bad).has_value()) << bad;
}

} // namespace
} // namespace tarmac

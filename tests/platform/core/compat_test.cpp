/*
 * Compares the project's own number formatting and parsing with the standard library's, which
 * serves as the reference. Both sides get the same input, and the text, the error code and the
 * place where reading stopped have to agree.
 */
#include "platform/core/compat.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

using namespace tarmac;

namespace {

std::string fallback_text(float value) {
    char buffer[64];
    const auto [end, ec] = compat::to_chars_fallback(buffer, buffer + sizeof buffer, value);
    EXPECT_EQ(ec, std::errc());
    // No terminating zero is written, so the string is built from the range up to end.
    return std::string(buffer, end);
}

std::string standard_text(float value) {
    char buffer[64];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    EXPECT_EQ(ec, std::errc());
    return std::string(buffer, end);
}

// The fallback is what the browser build uses; the desktop's library is the reference.
TEST(Compat, ShortestFloatTextMatchesTheStandardLibrary) {
    // Picked for the edges: signed zero, sizes around the switch to exponent form, the largest
    // float, the smallest normal one, the smallest subnormal (1e-45) and both infinities.
    const std::vector<float> cases = {
        0.0f, -0.0f, 1.0f, -1.5f, 0.1f, 50.0f, 100.0f, 1e10f, 1.5e-7f, 123456.0f, 1234567.0f,
        12345678.0f, 1e7f, 1e15f, 1e16f, 3.4028235e38f, 1.17549435e-38f, 1e-45f, 0.001f,
        0.0001f, 33.333332f, 16777216.0f, 0.3f,
        std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()};
    for (const float value : cases) {
        SCOPED_TRACE(standard_text(value));
        EXPECT_EQ(fallback_text(value), standard_text(value));
    }
    // Random bit patterns cover every exponent.
    std::mt19937 random(7);
    // Counts finite values only, so skipped infinities and NaNs do not reduce the 20000
    // comparisons. The fixed seed repeats the same values on each run.
    int compared = 0;
    while (compared < 20000) {
        const float value = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
        if (!std::isfinite(value)) continue;
        ++compared;
        ASSERT_EQ(fallback_text(value), standard_text(value)) << std::hexfloat << value;
    }
}

TEST(Compat, ShortestFloatTextSaysWhenTheBufferIsTooSmall) {
    char buffer[3];
    // "1.25" needs four characters and the buffer has three. As with std::to_chars, the returned
    // pointer is then the end of the buffer.
    const auto [end, ec] = compat::to_chars_fallback(buffer, buffer + sizeof buffer, 1.25f);
    EXPECT_EQ(ec, std::errc::value_too_large);
    EXPECT_EQ(end, buffer + sizeof buffer);
}

TEST(Compat, ReadingNumbersStopsWhereTheStandardLibraryStops) {
    // Mixes full numbers with texts that end early or do not start as a number: "1e+" reads as 1
    // and stops before the e, while "+1" and " 1" are refused at the first character.
    const std::vector<std::string> cases = {
        "0",   "12",   "-12.5", "1e3",     "1e-3",   "1E+3", "2.", ".5",  "1e",   "1e+",
        "12x", "0x1a", "+1",    " 1",      "",       "-",    "abc", "inf", "-inf", "nan",
        "1e400", "3.4028235e38", "0.1.2", "5e-1e2", "1-2"};
    for (const std::string& text : cases) {
        SCOPED_TRACE("\"" + text + "\"");
        double expected = -7.0;
        double got = -7.0;
        const auto want = std::from_chars(text.data(), text.data() + text.size(), expected);
        const auto have = compat::from_chars_fallback(text.data(), text.data() + text.size(), got);
        EXPECT_EQ(have.ec, want.ec);
        EXPECT_EQ(have.ptr - text.data(), want.ptr - text.data());
        // Values are compared only on success; for "1e400", which is out of range, the error and
        // the stopping place are what count.
        if (want.ec == std::errc()) {
            // NaN is not equal to itself, so it needs its own check.
            if (std::isnan(expected))
                EXPECT_TRUE(std::isnan(got));
            else
                EXPECT_EQ(got, expected);
        }
    }
}

} // namespace

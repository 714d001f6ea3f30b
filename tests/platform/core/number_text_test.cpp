/*
 * Checks format_whole and format_float against tables of floats and the exact text each must give;
 * a failing row is named by its value or its expected text.
 */
#include "platform/core/schema.hpp"

#include <gtest/gtest.h>

using namespace tarmac;

namespace {

TEST(NumberText, WholeNumbersRoundHalvesAwayFromZero) {
    const std::vector<std::pair<float, std::string>> cases = {
        {12.5f, "13"},
        {12.49f, "12"},
        {-2.5f, "-3"},
        {0.0f, "0"},
        {0.4f, "0"},
        {99.6f, "100"},
        {-12.49f, "-12"},
        {1234567.0f, "1234567"},
        // Seven significant digits first: 0.49999997 is 0.5000000, which rounds up.
        {0.49999997f, "1"},
        {2.4999999f, "3"},
    };
    for (const auto& [value, text] : cases) {
        SCOPED_TRACE(value);
        EXPECT_EQ(format_whole(value), text);
    }
}

TEST(NumberText, GeneralFloatsUseTheShortestExactText) {
    // 0.9f is exactly twice 0.45f, so that row computes exactly 50. The text 33.33333 would read
    // back as the neighbouring float, so the eighth digit has to stay.
    const std::vector<std::pair<float, std::string>> cases = {
        {50.0f, "50"}, {100.0f, "100"},           {0.45f / 0.9f * 100.0f, "50"},
        {0.1f, "0.1"}, {33.333332f, "33.333332"}, {-1.5f, "-1.5"}};
    for (const auto& [value, text] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(format_float(value), text);
    }
}

} // namespace

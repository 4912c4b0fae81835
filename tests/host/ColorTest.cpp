/*
 * Checks that a Color returns its fractions as given, even outside 0 to 1, while its integer
 * channels are scaled to 0 to 255, rounded and clamped.
 */
#include "Color.h"

#include <gtest/gtest.h>

#include <limits>

namespace Orvex {
namespace {

TEST(Color, DefaultIsBlackAndFractionsAreKeptAsGiven) {
    const Color black;
    EXPECT_EQ(black.FractionRed(), 0.0);
    EXPECT_EQ(black.Red(), 0);
    const Color color(0.25, 1.5, -0.5);
    EXPECT_EQ(color.FractionRed(), 0.25);
    EXPECT_EQ(color.FractionGreen(), 1.5);
    EXPECT_EQ(color.FractionBlue(), -0.5);
}

TEST(Color, IntegerChannelsAreRoundedAndClamped) {
    // The channel is the fraction times 255, rounded: 0.002 gives 0.51 and so 1, 0.998 gives
    // 254.49 and so 254. NaN needs a defined result because converting it to int has none.
    const struct {
        double fraction;
        int channel;
    } cases[] = {
        {0.0, 0},
        {1.0, 255},
        {0.5, 128}, // 127.5 rounds up
        {0.2, 51},
        {0.001, 0},
        {0.002, 1},
        {0.998, 254},
        {0.999, 255},
        {-0.3, 0},
        {1.7, 255},
        {std::numeric_limits<double>::infinity(), 255},
        {-std::numeric_limits<double>::infinity(), 0},
        {std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fraction);
        const Color color(c.fraction, c.fraction, c.fraction);
        EXPECT_EQ(color.Red(), c.channel);
        EXPECT_EQ(color.Green(), c.channel);
        EXPECT_EQ(color.Blue(), c.channel);
    }
    // Different values per channel show a mix-up that the equal channels above can't.
    const Color mixed(1.0, 0.5, 0.0);
    EXPECT_EQ(mixed.Red(), 255);
    EXPECT_EQ(mixed.Green(), 128);
    EXPECT_EQ(mixed.Blue(), 0);
}

} // namespace
} // namespace Orvex

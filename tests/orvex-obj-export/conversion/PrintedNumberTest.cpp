// The key of a double's written text against the C library's own "%f",
// which the plug-in's formatter gives byte for byte (glibc's spelling of
// infinities and NaNs, on every system).
#include "conversion/PrintedNumber.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace orvex_test {
namespace {

using orvex_export::PrintedNumberKey;

std::string Printed(double value) {
    // Infinities and NaNs as glibc prints them and the plug-in writes them
    // everywhere; Windows' C library spells them otherwise.
    if (std::isnan(value)) {
        return std::signbit(value) ? "-nan" : "nan";
    }
    if (std::isinf(value)) {
        return value < 0 ? "-inf" : "inf";
    }
    char text[400];
    std::snprintf(text, sizeof text, "%f", value);
    return text;
}

// Every pair of the list compared both ways: same key exactly when the
// same text.
void ExpectKeysFollowTheText(const std::vector<double>& values) {
    for (std::size_t i = 0; i < values.size(); ++i) {
        for (std::size_t j = i + 1; j < values.size(); ++j) {
            const bool sameText = Printed(values[i]) == Printed(values[j]);
            ASSERT_EQ(PrintedNumberKey(values[i]) == PrintedNumberKey(values[j]), sameText)
                << Printed(values[i]) << " (" << values[i] << ") against " << Printed(values[j])
                << " (" << values[j] << ")";
        }
    }
}

TEST(PrintedNumberKey, EdgesOfTheText) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    ExpectKeysFollowTheText(
        {0.0, -0.0, 1e-7, -1e-7, -4e-7, -5e-7, -6e-7, 5e-7, 6e-7, 1e-300, -1e-300,
         // Ties, rounded to even: 0.007812 and 0.023438.
         0.0078125, 0.007812, 0.007813, 0.0234375, 0.023437, 0.023438, -0.0078125, -0.007812,
         // The limits of the fast path and of the key by millionths.
         4294967295.9999995, 4294967296.0, 4294967296.0000005, 4398046511103.9995, 4398046511104.0,
         4398046511104.001953125, -4398046511104.0, 1e15, 1e15 + 0.125, 1e300, -1e300,
         std::numeric_limits<double>::max(), -std::numeric_limits<double>::max(),
         std::numeric_limits<double>::denorm_min(), nan, -nan, std::nan("7"), inf, -inf});
}

// Neighbours a few ulps apart and a millionth apart, around random values of
// every scale a model holds, and floats as assimp gives them.
TEST(PrintedNumberKey, NeighboursOfRandomValues) {
    std::mt19937_64 random(20261230);
    std::uniform_real_distribution<double> mantissa(-1.0, 1.0);
    std::uniform_int_distribution<int> exponent(-30, 45);
    for (int round = 0; round < 1000; ++round) {
        const double base = std::ldexp(mantissa(random), exponent(random));
        std::vector<double> values{base, static_cast<float>(base)};
        double up = base;
        double down = base;
        for (int step = 0; step < 3; ++step) {
            up = std::nextafter(up, INFINITY);
            down = std::nextafter(down, -INFINITY);
            values.push_back(up);
            values.push_back(down);
        }
        values.push_back(base + 1e-6);
        values.push_back(base - 5e-7);
        values.push_back(std::nextafter(static_cast<float>(base), INFINITY));
        // A value on a tie of the six decimals, and its neighbours.
        const double tie = (std::floor(base * 1e6) + 0.5) / 1e6;
        values.push_back(tie);
        values.push_back(std::nextafter(tie, INFINITY));
        values.push_back(std::nextafter(tie, -INFINITY));
        ExpectKeysFollowTheText(values);
    }
}

} // namespace
} // namespace orvex_test

#include "writer/RealFormatter.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

using Orvex::RealFormatter;

std::string Printf(const char* format, double value) {
    char buffer[RealFormatter::maxLength + 16];
    const int length = std::snprintf(buffer, sizeof buffer, format, value);
    return std::string(buffer, static_cast<std::size_t>(length));
}

double FromBits(std::uint64_t bits) {
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

std::uint64_t Bits(double value) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

struct Path {
    const char* name;
    char* (*format)(char*, double);
};

// Both ways of forming the product run here, whichever the compiler picks for
// Format, so that the limb path that MSVC builds is proven on Linux too.
const std::vector<Path>& Paths() {
    static const std::vector<Path> paths = {
        {"Format", &RealFormatter::Format},
        {"FormatWithLimbs", &RealFormatter::FormatWithLimbs},
#if defined(__SIZEOF_INT128__)
        {"FormatWithInt128", &RealFormatter::FormatWithInt128},
#endif
    };
    return paths;
}

// Compares every path with snprintf's "%f" and reports only the first few
// mismatches, so that a systematic fault doesn't flood the log.
class RealComparison {
public:
    void Check(double value) {
        ++checked_;
        char expected[RealFormatter::maxLength + 16];
        auto expectedLength =
            static_cast<std::size_t>(std::snprintf(expected, sizeof expected, "%f", value));
#if !defined(__GLIBC__)
        // The formatter spells a NaN with its sign bit set as glibc does, on
        // every platform, so that files are the same everywhere; other C
        // libraries (MinGW's, MSVC's) write "nan" or "-nan(ind)" for it.
        if (std::isnan(value)) {
            expectedLength = std::signbit(value) ? 4 : 3;
            std::memcpy(expected, std::signbit(value) ? "-nan" : "nan", expectedLength);
        }
#endif
        char actual[RealFormatter::maxLength];
        for (const Path& path : Paths()) {
            const auto actualLength = static_cast<std::size_t>(path.format(actual, value) - actual);
            if ((actualLength != expectedLength ||
                 std::memcmp(actual, expected, actualLength) != 0) &&
                ++mismatches_ <= 10) {
                ADD_FAILURE() << path.name << ": bits " << std::hex << Bits(value) << std::dec
                              << " (%.17g " << Printf("%.17g", value) << "): \"%f\" gives "
                              << std::string(expected, expectedLength) << ", the formatter "
                              << std::string(actual, actualLength);
            }
        }
    }
    // The value, its neighbours on both sides, and the same three negated.
    void CheckAround(double value) {
        for (double near :
             {std::nextafter(value, -INFINITY), value, std::nextafter(value, INFINITY)}) {
            Check(near);
            Check(-near);
        }
    }
    int mismatches() const {
        return mismatches_;
    }
    long checked() const {
        return checked_;
    }

private:
    int mismatches_ = 0;
    long checked_ = 0;
};

TEST(RealFormatter, SpecialValuesMatchPrintf) {
    RealComparison comparison;
    const double special[] = {
        0.0, -0.0, 1.0, -1.0, 2.5, 0.1, 0.2, 0.3, 1e-6, -1e-6, 1e-7, -1e-7, 4.9999999e-7,
        // Decimal ties that binary can't hold exactly.
        0.0000005, 0.0000015, 2.5e-6, 0.0000025, -0.0000005, 1.0000005, 0.9999995, 9.9999995,
        // Values just under a carry into the integer part.
        0.9999996, 9.9999996, 999999.9999996, -0.9999996, 1e15, 1e16, 1e17, 9007199254740992.0,
        9007199254740993.0, 1e22, 1e23, 1e300, -1e300, DBL_MAX, -DBL_MAX, DBL_MIN, -DBL_MIN,
        DBL_MIN / 3, DBL_EPSILON, std::numeric_limits<double>::denorm_min(),
        -std::numeric_limits<double>::denorm_min(), 4294967295.0, 4294967296.5,
        18446744073709549568.0, 18446744073709551616.0, std::numeric_limits<double>::infinity(),
        -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN(),
        -std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::signaling_NaN(),
        FromBits(0xFFF0000000000001ull), FromBits(0x7FF8000000000123ull)};
    for (double value : special) {
        comparison.Check(value);
    }
    EXPECT_EQ(comparison.mismatches(), 0) << "of " << comparison.checked() << " values";
}

// The families where an exact formatter can go wrong: the edges of its exact
// range and of the double's, ties, carries, and results that round to zero.
TEST(RealFormatter, EdgeFamiliesMatchPrintf) {
    RealComparison comparison;
    std::mt19937_64 random(20261224);
    // Powers of ten and of two, and their neighbours: every shift the
    // exact path takes, and the decimal boundaries.
    for (int exponent = -40; exponent <= 40; ++exponent) {
        comparison.CheckAround(std::pow(10.0, exponent));
    }
    for (int exponent = -1074; exponent <= 1023; ++exponent) {
        comparison.CheckAround(std::ldexp(1.0, exponent));
        comparison.CheckAround(std::ldexp(1.0, exponent) * 1.5);
    }
    // Exact ties: x × 10^6 ends in exactly one half only for odd multiples
    // of 2^-7, which printf rounds to even, at every magnitude they exist.
    for (int n = 1; n < 2000; n += 2) {
        comparison.Check(n / 128.0);
        comparison.Check(-n / 128.0);
    }
    for (int bits = 1; bits <= 53; ++bits) {
        std::uniform_int_distribution<std::uint64_t> odd(0, (std::uint64_t(1) << (bits - 1)) - 1);
        for (int i = 0; i < 200; ++i) {
            comparison.CheckAround(std::ldexp(static_cast<double>(odd(random) * 2 + 1), -7));
        }
    }
    // Decimal ties at the sixth decimal, which binary holds only nearly, and
    // their neighbours.
    std::uniform_int_distribution<std::int64_t> tieIndex(0, 20000000000ll);
    for (int i = 0; i < 100000; ++i) {
        comparison.CheckAround((static_cast<double>(tieIndex(random)) * 2.0 + 1.0) * 5e-7);
    }
    // Around 2^53, where the spacing of doubles reaches 1 and 2, and up to the
    // bound of the exact range at 2^64, where to_chars takes over.
    for (double anchor : {9007199254740992.0, 18446744073709551616.0}) {
        double below = anchor;
        double above = anchor;
        for (int i = 0; i < 2000; ++i) {
            below = std::nextafter(below, 0.0);
            above = std::nextafter(above, INFINITY);
            comparison.Check(below);
            comparison.Check(-below);
            comparison.Check(above);
            comparison.Check(-above);
        }
    }
    // Subnormals, and small values whose six decimals are all zero: negative
    // ones keep their sign, "-0.000000".
    std::uniform_int_distribution<std::uint64_t> subnormal(1, (std::uint64_t(1) << 52) - 1);
    for (int i = 0; i < 2000; ++i) {
        comparison.Check(FromBits(subnormal(random)));
        comparison.Check(-FromBits(subnormal(random)));
    }
    std::uniform_real_distribution<double> belowHalf(0.0, 5e-7);
    for (int i = 0; i < 2000; ++i) {
        comparison.Check(-belowHalf(random));
    }
    EXPECT_EQ(comparison.mismatches(), 0) << "of " << comparison.checked() << " values";
}

TEST(RealFormatter, RandomValuesMatchPrintf) {
    RealComparison comparison;
    std::mt19937_64 random(20240611);
    std::uniform_real_distribution<double> mantissa(1.0, 10.0);
    // Magnitudes where the six decimals matter most, and up to where fixed
    // notation gets long.
    for (int exponent = -12; exponent <= 24; ++exponent) {
        const double scale = std::pow(10.0, exponent);
        for (int i = 0; i < 30000; ++i) {
            const double value = mantissa(random) * scale;
            comparison.Check((random() & 1) != 0 ? value : -value);
        }
    }
    // What models hold: coordinates, unit normals, texture coordinates.
    std::uniform_real_distribution<double> coordinate(-10000.0, 10000.0);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    for (int i = 0; i < 300000; ++i) {
        comparison.Check(coordinate(random));
        comparison.Check(unit(random));
        comparison.Check(static_cast<float>(unit(random)));
    }
    // Any bit pattern at all: huge and subnormal values, NaN payloads.
    for (int i = 0; i < 200000; ++i) {
        comparison.Check(FromBits(random()));
    }
    EXPECT_EQ(comparison.mismatches(), 0) << "of " << comparison.checked() << " values";
}

} // namespace

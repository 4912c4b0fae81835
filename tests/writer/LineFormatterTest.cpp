#include "writer/LineFormatter.h"

#include "TempDir.h"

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

using Orvex::LineFormatter;

std::string Printf(const char* format, double value) {
    char buffer[LineFormatter::maxRealLength + 16];
    const int length = std::snprintf(buffer, sizeof buffer, format, value);
    return std::string(buffer, static_cast<std::size_t>(length));
}

std::string Formatted(double value) {
    char buffer[LineFormatter::maxRealLength];
    return std::string(buffer, LineFormatter::FormatReal(buffer, value));
}

double FromBits(std::uint64_t bits) {
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Compares with snprintf's "%f" and reports only the first few mismatches, so
// that a systematic fault doesn't flood the log.
class RealComparison {
public:
    void Check(double value) {
        ++checked_;
        const std::string expected = Printf("%f", value);
        const std::string actual = Formatted(value);
        if (actual != expected && ++mismatches_ <= 10) {
            ADD_FAILURE() << "bits " << std::hex << Bits(value) << std::dec << " (%.17g "
                          << Printf("%.17g", value) << "): \"%f\" gives " << expected
                          << ", the formatter " << actual;
        }
    }
    int mismatches() const { return mismatches_; }
    long checked() const { return checked_; }

private:
    static std::uint64_t Bits(double value) {
        std::uint64_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        return bits;
    }
    int mismatches_ = 0;
    long checked_ = 0;
};

TEST(LineFormatter, RealsMatchPrintfAcrossMagnitudesAndSpecialValues) {
    RealComparison comparison;
    const double special[] = {
        0.0, -0.0, 1.0, -1.0, 2.5, 0.1, 0.2, 0.3, 1e-6, -1e-6, 1e-7, -1e-7, 4.9999999e-7,
        // Decimal ties that binary can't hold exactly, and exact ties (n/128)
        // that printf rounds to even.
        0.0000005, 0.0000015, 2.5e-6, 0.0000025, -0.0000005, 1.0000005, 0.0078125, 0.0234375,
        -0.0078125, 0.5078125, 1.0078125, 1e15, 1e16, 1e17, 9007199254740992.0, 9007199254740993.0,
        1e22, 1e23, 1e300, -1e300, DBL_MAX, -DBL_MAX, DBL_MIN, -DBL_MIN, DBL_MIN / 3,
        std::numeric_limits<double>::denorm_min(), -std::numeric_limits<double>::denorm_min(),
        DBL_EPSILON, 4294967295.0, 4294967296.5, std::numeric_limits<double>::infinity(),
        -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN(),
        -std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::signaling_NaN(),
        FromBits(0xFFF0000000000001ull), FromBits(0x7FF8000000000123ull)};
    for (double value : special) {
        comparison.Check(value);
    }
    for (int n = 1; n < 2000; n += 2) {
        comparison.Check(n / 128.0);
        comparison.Check(-n / 128.0);
    }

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
    // Neighbours of decimal ties at the sixth decimal.
    std::uniform_int_distribution<std::int64_t> tieIndex(0, 20000000000ll);
    for (int i = 0; i < 200000; ++i) {
        const double tie = (static_cast<double>(tieIndex(random)) * 2.0 + 1.0) * 5e-7;
        comparison.Check(tie);
        comparison.Check(std::nextafter(tie, 0.0));
        comparison.Check(std::nextafter(tie, 1e300));
    }
    // Any bit pattern at all: huge and subnormal values, NaN payloads.
    for (int i = 0; i < 100000; ++i) {
        comparison.Check(FromBits(random()));
    }
    EXPECT_EQ(comparison.mismatches(), 0) << "of " << comparison.checked() << " values";
}

TEST(LineFormatter, IntegersMatchPrintf) {
    std::vector<std::uint32_t> unsignedValues = {0u,          1u,          2147483647u,
                                                 2147483648u, 4294967294u, 4294967295u};
    for (std::uint32_t power = 1; power <= 1000000000u; power *= 10) {
        unsignedValues.insert(unsignedValues.end(), {power - 1, power, power + 1});
    }
    std::mt19937 random(7);
    for (int i = 0; i < 1000000; ++i) {
        unsignedValues.push_back(static_cast<std::uint32_t>(random()));
    }
    char buffer[32];
    char expected[32];
    int mismatches = 0;
    for (std::uint32_t value : unsignedValues) {
        const std::string actual(buffer, LineFormatter::FormatUnsigned(buffer, value));
        std::snprintf(expected, sizeof expected, "%lu", static_cast<unsigned long>(value));
        if (actual != expected && ++mismatches <= 10) {
            ADD_FAILURE() << "\"%lu\" gives " << expected << ", the formatter " << actual;
        }
    }

    std::vector<std::int32_t> signedValues = {0,  1,   -1,         9,           -9,
                                              10, -10, 2147483647, -2147483647, -2147483647 - 1};
    for (int i = 0; i < 1000000; ++i) {
        signedValues.push_back(static_cast<std::int32_t>(random()));
    }
    for (std::int32_t value : signedValues) {
        const std::string actual(buffer, LineFormatter::FormatInt(buffer, value));
        std::snprintf(expected, sizeof expected, "%d", value);
        if (actual != expected && ++mismatches <= 10) {
            ADD_FAILURE() << "\"%d\" gives " << expected << ", the formatter " << actual;
        }
    }
    EXPECT_EQ(mismatches, 0);
}

// A line far longer than the formatter's buffer: a facet of many corners
// with long numbers, and a long name, must reach the file whole and in order.
TEST(LineFormatter, LongLinesReachTheStreamWhole) {
    orvex_test::TempDir dir;
    const std::string path = dir.File("long.txt");
    FILE* file = std::fopen(path.c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::string expected;
    char piece[64];
    {
        LineFormatter line(file);
        const std::string name(5000, 'n');
        line.Text("g ").Text(name).EndLine();
        expected += "g " + name + "\n";
        line.Text("f");
        expected += "f";
        for (std::uint32_t corner = 0; corner < 20000; ++corner) {
            const std::uint32_t index = 4294967295u - corner * 7919u;
            line.Text(" ").Unsigned(index).Text("/").Int(-static_cast<std::int32_t>(corner));
            std::snprintf(piece, sizeof piece, " %lu/%d", static_cast<unsigned long>(index),
                          -static_cast<int>(corner));
            expected += piece;
        }
        line.EndLine();
        expected += "\n";
        line.Text("v");
        expected += "v";
        for (int i = 0; i < 50; ++i) {
            line.Text(" ").Real(-DBL_MAX).Text(" ").Real(i * 0.1);
            expected += " " + Printf("%f", -DBL_MAX) + " " + Printf("%f", i * 0.1);
        }
        line.EndLine();
        expected += "\n";
    }
    ASSERT_EQ(std::fclose(file), 0);
    EXPECT_TRUE(orvex_test::ReadFile(path) == expected) << "the written lines differ";
}

} // namespace

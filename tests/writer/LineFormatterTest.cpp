#include "writer/LineFormatter.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Orvex::LineFormatter;

// The format must take exactly one double. The 16 extra characters hold the literal text around
// the number and the terminating null; "v %f\n" adds three characters.
std::string Printf(const char* format, double value) {
    char buffer[LineFormatter::maxRealLength + 16];
    const int length = std::snprintf(buffer, sizeof buffer, format, value);
    return std::string(buffer, static_cast<std::size_t>(length));
}

TEST(LineFormatter, IntegersMatchPrintf) {
    std::vector<std::uint32_t> unsignedValues = {0u,          1u,          2147483647u,
                                                 2147483648u, 4294967294u, 4294967295u};
    // Covers each change in digit count from both sides, such as 999, 1000 and 1001. After
    // 1000000000 the multiplication wraps to 1410065408, which is above the limit and so ends the
    // loop.
    for (std::uint32_t power = 1; power <= 1000000000u; power *= 10) {
        unsignedValues.insert(unsignedValues.end(), {power - 1, power, power + 1});
    }
    // The fixed seed gives the same values on each run, so a mismatch can be reproduced.
    std::mt19937 random(7);
    for (int i = 0; i < 1000000; ++i) {
        unsignedValues.push_back(static_cast<std::uint32_t>(random()));
    }
    char buffer[32];
    char expected[32];
    int mismatches = 0;
    for (std::uint32_t value : unsignedValues) {
        // The formatter's return value bounds the text, so no terminating null is relied on.
        const std::string actual(buffer, LineFormatter::FormatUnsigned(buffer, value));
        std::snprintf(expected, sizeof expected, "%lu", static_cast<unsigned long>(value));
        // Only differing values are counted, and only the first ten are reported. The signed loop
        // continues the same count, so ten is the limit for both together.
        if (actual != expected && ++mismatches <= 10) {
            ADD_FAILURE() << "\"%lu\" gives " << expected << ", the formatter " << actual;
        }
    }

    // The last value is written as a subtraction because 2147483648 does not fit a 32-bit int. It
    // is also the one value whose negation overflows, which a formatter that simply flips the sign
    // would get wrong.
    std::vector<std::int32_t> signedValues = {0,  1,   -1,         9,           -9,
                                              10, -10, 2147483647, -2147483647, -2147483647 - 1};
    for (int i = 0; i < 1000000; ++i) {
        // Random values from 2147483648 up turn negative here, 4294967295 becoming -1, so both
        // signs are well covered.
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
    // Binary mode keeps newlines as single bytes, as in the expected string.
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::string expected;
    char piece[64];
    {
        // The enclosing block destroys the formatter before fclose, while the stream can still
        // take its remaining text.
        LineFormatter line(file);
        const std::string name(5000, 'n');
        line.Text("g ").Text(name).EndLine();
        expected += "g " + name + "\n";
        line.Text("f");
        expected += "f";
        for (std::uint32_t corner = 0; corner < 20000; ++corner) {
            // The index never wraps: it falls from 4294967295 to 4136595214 at corner 19999, so
            // each one has ten digits. Corner 1 gives " 4294959376/-1".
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
            // -DBL_MAX takes 317 characters: a sign, 309 digits, the point and six decimals. Fifty
            // of them put more than 15000 characters on one line.
            line.Text(" ").Real(-DBL_MAX).Text(" ").Real(i * 0.1);
            expected += " " + Printf("%f", -DBL_MAX) + " " + Printf("%f", i * 0.1);
        }
        line.EndLine();
        expected += "\n";
    }
    ASSERT_EQ(std::fclose(file), 0);
    // Comparing inside EXPECT_TRUE keeps a failure from printing both huge strings.
    EXPECT_TRUE(orvex_test::ReadFile(path) == expected) << "the written lines differ";
}

// Lines gather in the formatter before they reach the stream; text of every
// size handed in between them, and an exception that ends the writing, must
// still leave the stream with every line so far, in order. In memory, the
// text grows in place, and a later formatter appends to what an earlier one
// left.
TEST(LineFormatter, GatheredLinesReachTheStreamInOrder) {
    const std::vector<std::size_t> blockSizes = {0,
                                                 1,
                                                 100,
                                                 LineFormatter::bufferSize - 1,
                                                 LineFormatter::bufferSize,
                                                 3 * LineFormatter::bufferSize + 5};
    std::string expected;
    const auto writeAll = [&blockSizes, &expected](LineFormatter& line) {
        for (std::size_t i = 0; i < blockSizes.size(); ++i) {
            line.Text("v ").Real(0.5 * static_cast<double>(i)).EndLine();
            expected += Printf("v %f\n", 0.5 * static_cast<double>(i));
            const std::string block(blockSizes[i], static_cast<char>('a' + i));
            line.WriteLines(block);
            expected += block;
            line.Text(block).Text("|");
            expected += block + "|";
        }
        line.Text("# end").EndLine();
        expected += "# end\n";
    };

    orvex_test::TempDir dir;
    for (const bool throws : {false, true}) {
        const std::string path = dir.File(throws ? "thrown.txt" : "whole.txt");
        FILE* file = std::fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        expected.clear();
        try {
            LineFormatter line(file);
            writeAll(line);
            if (throws) {
                throw std::runtime_error("host failure");
            }
        } catch (const std::runtime_error&) {
        }
        ASSERT_EQ(std::fclose(file), 0);
        EXPECT_TRUE(orvex_test::ReadFile(path) == expected)
            << (throws ? "after an exception" : "in a whole run") << ", the written lines differ";
    }

    expected.clear();
    LineFormatter::Memory memory;
    for (int formatter = 0; formatter < 2; ++formatter) {
        LineFormatter line(memory);
        writeAll(line);
    }
    EXPECT_TRUE(memory.View() == expected) << "in memory, the lines differ";
}

// An unbuffered stream (as FilePtr opens one for writing) keeps only its
// error flag when a write fails; the formatter keeps the reason, whether the
// failed piece was its buffer or text handed over from where it was.
TEST(LineFormatter, FirstFailedWriteKeepsItsReason) {
    if (!std::ifstream("/dev/full")) {
        GTEST_SKIP() << "no /dev/full on this system";
    }
    for (const std::size_t size : {std::size_t(10), 3 * LineFormatter::bufferSize}) {
        FILE* file = std::fopen("/dev/full", "wb");
        ASSERT_NE(file, nullptr);
        ASSERT_EQ(std::setvbuf(file, nullptr, _IONBF, 0), 0);
        {
            LineFormatter line(file);
            EXPECT_EQ(line.WriteError(), 0);
            line.WriteLines(std::string(size, 'x'));
            line.Flush();
            EXPECT_EQ(line.WriteError(), ENOSPC) << size << " bytes";
        }
        std::fclose(file);
    }
}

#if defined(__GLIBC__)
// What a stream hands to the system, write by write: a glibc stream whose
// writes are recorded, opened without a buffer, as FilePtr opens one.
struct RecordedWrites {
    std::vector<std::size_t> sizes;
    std::string bytes;

    static ssize_t Write(void* cookie, const char* data, std::size_t size) {
        auto* writes = static_cast<RecordedWrites*>(cookie);
        writes->sizes.push_back(size);
        writes->bytes.append(data, size);
        return static_cast<ssize_t>(size);
    }
};

// Every write but the last is one whole piece, whatever mix of lines and
// text of every size came in between, and the bytes are the lines in order.
// (glibc only: the recording stream is fopencookie's.)
TEST(LineFormatter, WritesReachTheSystemInWholePieces) {
    RecordedWrites writes;
    cookie_io_functions_t functions{};
    functions.write = &RecordedWrites::Write;
    FILE* file = fopencookie(&writes, "w", functions);
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(std::setvbuf(file, nullptr, _IONBF, 0), 0);
    std::string expected;
    {
        LineFormatter line(file);
        const std::size_t piece = LineFormatter::bufferSize;
        for (const std::size_t size :
             {std::size_t(7), piece - 3, piece, 2 * piece + 1, std::size_t(1), 5 * piece}) {
            line.Text("v ").Real(1.5).EndLine();
            expected += "v 1.500000\n";
            const std::string block(size, 'b');
            line.WriteLines(block);
            expected += block;
        }
    }
    std::fclose(file);
    ASSERT_FALSE(writes.sizes.empty());
    for (std::size_t k = 0; k + 1 < writes.sizes.size(); ++k) {
        EXPECT_EQ(writes.sizes[k], LineFormatter::bufferSize) << "write " << k;
    }
    EXPECT_LE(writes.sizes.back(), LineFormatter::bufferSize);
    EXPECT_TRUE(writes.bytes == expected) << "the written bytes differ";
}
#endif

} // namespace

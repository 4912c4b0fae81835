#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string_view>

namespace Orvex {

// Builds one line of an OBJ or MTL file in a small buffer and hands it to the
// stream in one fwrite. Numbers come out byte for byte as C stdio's "%f", "%lu"
// and "%d" give them in the C locale, whatever locale the process runs under
// and on every platform, but without the cost of a formatted print per value.
//
// A line longer than the buffer (a facet with many corners) is handed over in
// pieces; nothing is kept beyond the current line. Write errors are left in
// the stream's error state, for the caller to find when it closes the file.
class LineFormatter {
public:
    // The longest text FormatReal gives: "-", 309 integer digits (DBL_MAX),
    // "." and 6 decimals.
    static constexpr std::size_t maxRealLength = 317;

    // "%f": fixed notation, six decimals, '.' as the separator; NaN and
    // infinity as glibc writes them: "nan", "-nan", "inf", "-inf". out must
    // have room for maxRealLength characters; gives the end of the text.
    static char* FormatReal(char* out, double value);
    // "%lu" of a 32-bit unsigned value; out needs room for 10 characters.
    static char* FormatUnsigned(char* out, std::uint32_t value);
    // "%d"; out needs room for 11 characters.
    static char* FormatInt(char* out, std::int32_t value);

    explicit LineFormatter(FILE* file) : file_(file) {}
    LineFormatter(const LineFormatter&) = delete;
    LineFormatter& operator=(const LineFormatter&) = delete;

    LineFormatter& Text(std::string_view text);
    LineFormatter& Real(double value);
    LineFormatter& Unsigned(std::uint32_t value);
    LineFormatter& Int(std::int32_t value);
    // Ends the line with "\n" and hands it to the stream.
    void EndLine();

private:
    static constexpr std::size_t bufferSize = 1024;

    // Hands the buffered text over when fewer than needed bytes are free.
    void Reserve(std::size_t needed) {
        if (bufferSize - length_ < needed) {
            HandOver();
        }
    }
    void HandOver();

    FILE* file_;
    std::size_t length_ = 0;
    char buffer_[bufferSize];
};

} // namespace Orvex

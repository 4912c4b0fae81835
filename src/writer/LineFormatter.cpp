#include "writer/LineFormatter.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace Orvex {

namespace {

char* CopyText(char* out, const char* text) {
    const std::size_t length = std::strlen(text);
    std::memcpy(out, text, length);
    return out + length;
}

} // namespace

char* LineFormatter::FormatReal(char* out, double value) {
    // std::to_chars gives exactly printf's digits in the C locale, but the
    // spelling of NaN and infinity differs between standard libraries, so
    // those are written here in glibc's form on every platform.
    if (std::isnan(value)) {
        return CopyText(out, std::signbit(value) ? "-nan" : "nan");
    }
    if (std::isinf(value)) {
        return CopyText(out, value < 0 ? "-inf" : "inf");
    }
    return std::to_chars(out, out + maxRealLength, value, std::chars_format::fixed, 6).ptr;
}

char* LineFormatter::FormatUnsigned(char* out, std::uint32_t value) {
    return std::to_chars(out, out + 10, value).ptr;
}

char* LineFormatter::FormatInt(char* out, std::int32_t value) {
    return std::to_chars(out, out + 11, value).ptr;
}

LineFormatter& LineFormatter::Text(std::string_view text) {
    while (!text.empty()) {
        Reserve(1);
        const std::size_t piece = std::min(text.size(), bufferSize - length_);
        std::memcpy(buffer_ + length_, text.data(), piece);
        length_ += piece;
        text.remove_prefix(piece);
    }
    return *this;
}

LineFormatter& LineFormatter::Real(double value) {
    Reserve(maxRealLength);
    length_ = static_cast<std::size_t>(FormatReal(buffer_ + length_, value) - buffer_);
    return *this;
}

LineFormatter& LineFormatter::Unsigned(std::uint32_t value) {
    Reserve(10);
    length_ = static_cast<std::size_t>(FormatUnsigned(buffer_ + length_, value) - buffer_);
    return *this;
}

LineFormatter& LineFormatter::Int(std::int32_t value) {
    Reserve(11);
    length_ = static_cast<std::size_t>(FormatInt(buffer_ + length_, value) - buffer_);
    return *this;
}

void LineFormatter::EndLine() {
    Reserve(1);
    buffer_[length_++] = '\n';
    HandOver();
}

void LineFormatter::HandOver() {
    // A short write sets the stream's error flag, which the file's Close
    // reports; there is nothing to gain from testing every line.
    std::fwrite(buffer_, 1, length_, file_);
    length_ = 0;
}

} // namespace Orvex

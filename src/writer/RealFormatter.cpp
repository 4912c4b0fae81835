#include "writer/RealFormatter.h"

#include <charconv>
#include <cmath>
#include <string_view>

namespace Orvex {

char* RealFormatter::FormatOutsideExactRange(char* out, double value) {
    // std::to_chars gives exactly printf's digits in the C locale, but the
    // spelling of NaN and infinity differs between standard libraries, so
    // those are written here in glibc's form on every platform.
    if (std::isfinite(value)) {
        return std::to_chars(out, out + maxLength, value, std::chars_format::fixed, 6).ptr;
    }
    std::string_view text;
    if (std::isnan(value)) {
        text = std::signbit(value) ? "-nan" : "nan";
    } else {
        text = value < 0 ? "-inf" : "inf";
    }
    std::memcpy(out, text.data(), text.size());
    return out + text.size();
}

} // namespace Orvex

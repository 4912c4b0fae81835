#include "conversion/PrintedNumber.h"

#include <charconv>
#include <cstring>

namespace orvex_export {
namespace printed_number {

namespace {

// From 2^42 on, doubles lie more than a millionth apart, so distinct ones are
// written differently: their keys are made of their own bits, odd and above
// 1. Below it, millionths times two stay below 2^63.
constexpr double exactLimit = 4398046511104.0; // 2^42

// The written millionths, exact, by way of printf's digits.
std::int64_t MillionthsByText(double magnitude) {
    char text[32];
    const std::to_chars_result end =
        std::to_chars(text, text + sizeof text, magnitude, std::chars_format::fixed, 6);
    std::int64_t millionths = 0;
    for (const char* c = text; c != end.ptr; ++c) {
        if (*c != '.') {
            millionths = millionths * 10 + (*c - '0');
        }
    }
    return millionths;
}

std::uint64_t KeyOfBits(double value) {
    if (std::isnan(value)) {
        value = std::signbit(value) ? -std::nan("") : std::nan("");
    }
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    // The exponent of a magnitude of 2^42 or more is at least 1023 + 42, so
    // the one taken off here never makes 0; the sign keeps its bit.
    const std::uint64_t sign = bits >> 63;
    const std::uint64_t exponent = ((bits >> 52) & 0x7FF) - 1064;
    const std::uint64_t mantissa = bits & ((std::uint64_t(1) << 52) - 1);
    return sign << 63 | exponent << 53 | mantissa << 1 | 1u;
}

} // namespace

std::uint64_t KeyOutsideFastRange(double value) {
    const double magnitude = std::fabs(value);
    if (!(magnitude < exactLimit)) {
        return KeyOfBits(value);
    }
    return KeyOfMillionths(MillionthsByText(magnitude), std::signbit(value));
}

} // namespace printed_number
} // namespace orvex_export

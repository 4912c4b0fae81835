#pragma once

#include <cmath>
#include <cstdint>

namespace orvex_export {

namespace printed_number {

// Keys of values below 2^42 in magnitude are twice the signed count of
// millionths, and 1 for a negative value written as "-0.000000": all even
// but that one.
inline std::uint64_t KeyOfMillionths(std::int64_t millionths, bool negative) {
    if (millionths == 0) {
        return negative ? 1u : 0u;
    }
    return static_cast<std::uint64_t>(negative ? -millionths : millionths) * 2u;
}

// The key of the values the inline rule leaves: ties, large magnitudes,
// infinities and NaN.
std::uint64_t KeyOutsideFastRange(double value);

} // namespace printed_number

// A number for the text that "%f" gives a double in the C locale (six
// decimals, rounded half to even on the exact binary value), which is how the
// plug-in writes every coordinate: two doubles get the same key exactly when
// their written texts are the same. So 1 and 1.0000001 share a key, while
// -0.0000001 ("-0.000000") and 0 ("0.000000") don't; NaNs share one key per
// sign, as "nan" and "-nan" do.
//
// The rule is the C library's, not a copy of the plug-in's formatter: most
// values are rounded in double arithmetic where that provably gives the
// exact result, and the rest (values within an ulp of a tie, and magnitudes
// from 2^32) go through std::to_chars, which gives printf's digits.
inline std::uint64_t PrintedNumberKey(double value) {
    const double magnitude = std::fabs(value);
    // scaled (below 2^52) is within half an ulp, at most scaled × 2^-53, of
    // the exact product; unless the product may lie on the other side of a
    // tie than scaled does, both round to the same integer. The truncation
    // and the distance from the tie are exact there.
    if (magnitude < 4294967296.0) {
        const double scaled = magnitude * 1e6;
        const auto truncated = static_cast<std::int64_t>(scaled);
        const double fraction = scaled - static_cast<double>(truncated);
        if (std::fabs(fraction - 0.5) > scaled * 0x1p-52) {
            return printed_number::KeyOfMillionths(truncated + (fraction > 0.5 ? 1 : 0),
                                                   std::signbit(value));
        }
    }
    return printed_number::KeyOutsideFastRange(value);
}

} // namespace orvex_export

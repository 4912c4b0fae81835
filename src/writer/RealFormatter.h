#pragma once

#include "writer/DecimalDigits.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace Orvex {

// C stdio's "%f" of a double in the C locale: fixed notation, six decimals,
// rounded half to even on the exact binary value, as glibc rounds it.
//
// Every finite value below 2^64 in magnitude is formatted exactly in integer
// arithmetic: the double is m × 2^e with a 53-bit m, so its fraction times
// 10^6 is an exact product of at most 73 bits, and the six decimals are that
// product shifted right by -e, rounded on the bits shifted out. Ties are
// possible (0.5 / 10^6 has no exact binary form, but a product's dropped bits
// can be exactly one half) and go to the even neighbour. Larger values, NaN
// and infinities are rare in a model and go to std::to_chars, which gives
// printf's digits too; NaN and infinity are spelt as glibc spells them.
//
// The 73-bit product is formed in one of two ways, chosen by the compiler:
// with unsigned __int128 where the compiler has it (GCC and Clang on 64-bit
// targets, MinGW-w64 GCC included: the path CI builds and runs), and with two
// 64-bit limbs in plain C++ elsewhere (MSVC). Both are compiled everywhere
// they can be and tested against snprintf on Linux, so the limb path that
// only MSVC builds in production is the same code the tests run.
class RealFormatter {
public:
    // The longest text Format gives: "-", 309 integer digits (DBL_MAX), "."
    // and 6 decimals.
    static constexpr std::size_t maxLength = 317;

    // Writes the text at out, which must have room for maxLength characters,
    // and gives its end.
    static char* Format(char* out, double value) {
#if defined(__SIZEOF_INT128__)
        return FormatWithInt128(out, value);
#else
        return FormatWithLimbs(out, value);
#endif
    }

#if defined(__SIZEOF_INT128__)
    static char* FormatWithInt128(char* out, double value) {
        Decomposed parts;
        if (!Decompose(value, parts)) {
            return FormatOutsideExactRange(out, value);
        }
        *out = '-';
        out += parts.negative;
        if (parts.shift == 0) {
            return WriteFixed(out, parts.integerPart, 0);
        }
        __extension__ typedef unsigned __int128 Uint128;
        const unsigned k = parts.shift;
        const Uint128 scaled = static_cast<Uint128>(parts.fraction) * decimalScale;
        const Uint128 half = static_cast<Uint128>(1) << (k - 1);
        // Adding half - 1, and one more when the truncated result is odd,
        // before the shift rounds half to even.
        const Uint128 odd = (scaled >> k) & 1u;
        const auto decimals = static_cast<std::uint32_t>((scaled + half - 1u + odd) >> k);
        return WriteRounded(out, parts.integerPart, decimals);
    }
#endif

    static char* FormatWithLimbs(char* out, double value) {
        Decomposed parts;
        if (!Decompose(value, parts)) {
            return FormatOutsideExactRange(out, value);
        }
        *out = '-';
        out += parts.negative;
        if (parts.shift == 0) {
            return WriteFixed(out, parts.integerPart, 0);
        }
        // fraction < 2^53: its upper 32-bit half times 10^6 stays below
        // 2^41, its lower half times 10^6 below 2^52.
        const std::uint64_t lowProduct = (parts.fraction & 0xFFFFFFFFu) * decimalScale;
        const std::uint64_t highProduct = (parts.fraction >> 32) * decimalScale;
        const std::uint64_t low = lowProduct + (highProduct << 32);
        const std::uint64_t high = (highProduct >> 32) + (low < lowProduct ? 1u : 0u);

        const unsigned k = parts.shift;
        std::uint64_t truncated;
        bool roundUp;
        if (k <= 64) {
            truncated = k == 64 ? high : (high << (64 - k)) | (low >> k);
            const std::uint64_t dropped = k == 64 ? low : low & ((std::uint64_t(1) << k) - 1);
            const std::uint64_t half = std::uint64_t(1) << (k - 1);
            roundUp = dropped > half || (dropped == half && (truncated & 1u) != 0);
        } else {
            truncated = high >> (k - 64);
            const std::uint64_t droppedHigh = high & ((std::uint64_t(1) << (k - 64)) - 1);
            const std::uint64_t halfHigh = std::uint64_t(1) << (k - 65);
            roundUp = droppedHigh > halfHigh ||
                      (droppedHigh == halfHigh && (low != 0 || (truncated & 1u) != 0));
        }
        const auto decimals = static_cast<std::uint32_t>(truncated + (roundUp ? 1u : 0u));
        return WriteRounded(out, parts.integerPart, decimals);
    }

private:
    static constexpr std::uint32_t decimalScale = 1000000;

    // |value| = integerPart + fraction / 2^shift, with shift 0 for an
    // integer, or 1 to 73 and fraction < 2^shift. Below 2^-73 the six
    // decimals round to zero whatever the bits: shift is then 1 and fraction
    // 0, which formats the same.
    struct Decomposed {
        std::uint64_t integerPart;
        std::uint64_t fraction;
        unsigned shift;
        bool negative;
    };

    // False for NaN, infinities and magnitudes of 2^64 or more.
    static bool Decompose(double value, Decomposed& parts) {
        std::uint64_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        parts.negative = (bits >> 63) != 0;
        const auto biasedExponent = static_cast<int>((bits >> 52) & 0x7FF);
        // 2^64 is 1.0 × 2^(1087 - 1023).
        if (biasedExponent >= 1087) {
            return false;
        }
        const std::uint64_t mantissa = (bits & ((std::uint64_t(1) << 52) - 1)) |
                                       (biasedExponent != 0 ? std::uint64_t(1) << 52 : 0);
        // value = mantissa × 2^exponent; subnormals share the exponent of the
        // smallest normal numbers.
        const int exponent = (biasedExponent != 0 ? biasedExponent : 1) - 1075;
        if (exponent >= 0) {
            parts.integerPart = mantissa << exponent;
            parts.fraction = 0;
            parts.shift = 0;
        } else if (exponent >= -73) {
            const auto shift = static_cast<unsigned>(-exponent);
            parts.integerPart = shift < 64 ? mantissa >> shift : 0;
            parts.fraction = shift < 64 ? mantissa & ((std::uint64_t(1) << shift) - 1) : mantissa;
            parts.shift = shift;
        } else {
            // mantissa × 10^6 < 2^73 < 2^(shift - 1): less than half of the
            // last decimal.
            parts.integerPart = 0;
            parts.fraction = 0;
            parts.shift = 1;
        }
        return true;
    }

    // decimals may be 10^6, when rounding carries into the integer part.
    static char* WriteRounded(char* out, std::uint64_t integerPart, std::uint32_t decimals) {
        if (decimals == decimalScale) {
            return WriteFixed(out, integerPart + 1, 0);
        }
        return WriteFixed(out, integerPart, decimals);
    }

    static char* WriteFixed(char* out, std::uint64_t integerPart, std::uint32_t decimals) {
        out = WriteDecimal(out, integerPart);
        *out = '.';
        const std::uint32_t firstPair = decimals / 10000;
        const std::uint32_t lastFour = decimals - firstPair * 10000;
        const std::uint32_t secondPair = lastFour / 100;
        const std::uint32_t thirdPair = lastFour - secondPair * 100;
        std::memcpy(out + 1, decimalDigitPairs + 2 * firstPair, 2);
        std::memcpy(out + 3, decimalDigitPairs + 2 * secondPair, 2);
        std::memcpy(out + 5, decimalDigitPairs + 2 * thirdPair, 2);
        return out + 7;
    }

    static char* FormatOutsideExactRange(char* out, double value);
};

} // namespace Orvex

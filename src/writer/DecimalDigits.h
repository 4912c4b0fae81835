#pragma once

#include <cstdint>
#include <cstring>

namespace Orvex {

// The decimal digits of the writers' unsigned numbers, as "%lu" gives them:
// two digits at a time from a table, from the last pair to the first. Both
// the OBJ indices and the integer part of "%f" go through here; most are a
// few digits long, where this takes a fraction of a general conversion.

inline constexpr char decimalDigitPairs[] = "00010203040506070809"
                                            "10111213141516171819"
                                            "20212223242526272829"
                                            "30313233343536373839"
                                            "40414243444546474849"
                                            "50515253545556575859"
                                            "60616263646566676869"
                                            "70717273747576777879"
                                            "80818283848586878889"
                                            "90919293949596979899";

// The number of decimal digits of value (1 for 0).
inline unsigned DecimalDigitCount(std::uint64_t value) {
    unsigned count = 1;
    for (;;) {
        if (value < 10) {
            return count;
        }
        if (value < 100) {
            return count + 1;
        }
        if (value < 1000) {
            return count + 2;
        }
        if (value < 10000) {
            return count + 3;
        }
        value /= 10000;
        count += 4;
    }
}

// Writes the digits at out, which needs room for 20, and gives their end.
inline char* WriteDecimal(char* out, std::uint64_t value) {
    char* const end = out + DecimalDigitCount(value);
    char* next = end;
    while (value >= 100) {
        const auto pair = static_cast<unsigned>(value % 100);
        value /= 100;
        next -= 2;
        std::memcpy(next, decimalDigitPairs + 2 * pair, 2);
    }
    if (value >= 10) {
        std::memcpy(next - 2, decimalDigitPairs + 2 * value, 2);
    } else {
        next[-1] = static_cast<char>('0' + value);
    }
    return end;
}

} // namespace Orvex

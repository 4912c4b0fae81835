/*
 * Turns raw fuzz bytes into numbers, choices and text, all drawn through Byte, which alone moves
 * the position. A change to how many bytes one read takes therefore shifts the meaning of
 * everything after it in an existing corpus input.
 */
#include "FuzzInput.h"

#include <cmath>
#include <limits>

namespace orvex_fuzz {

std::uint8_t FuzzInput::Byte() {
    return position_ < size_ ? data_[position_++] : 0;
}

std::uint32_t FuzzInput::Below(std::uint32_t count) {
    if (count <= 1) {
        return 0;
    }
    // One byte serves counts up to 256; above that a second is appended below it: for count 300,
    // bytes 0x01 0x2D give 301 % 300 = 1.
    std::uint32_t value = Byte();
    if (count > 256) {
        value = (value << 8) | Byte();
    }
    return value % count;
}

double FuzzInput::Real() {
    switch (Byte() % 16) {
    case 0:
        return 0.0;
    case 1:
        return -1.0 * Byte();
    case 2:
        return std::numeric_limits<double>::quiet_NaN();
    case 3:
        return std::numeric_limits<double>::infinity();
    case 4:
        return -std::numeric_limits<double>::max();
    case 5:
        return std::numeric_limits<double>::denorm_min();
    case 6:
        return 1e300 * Byte();
    default: {
        // Selectors 7 to 15 land here and give -128 up to just under 128 in steps of 1/256: bytes
        // 130 and 64 give 2.25.
        const int whole = static_cast<int>(Byte()) - 128;
        return whole + Byte() / 256.0;
    }
    }
}

std::wstring FuzzInput::WideText(std::size_t maxLength) {
    std::wstring text;
    const std::size_t length = Below(static_cast<std::uint32_t>(maxLength + 1));
    for (std::size_t i = 0; i < length; ++i) {
        // Mostly ASCII, with every other code unit value possible.
        const std::uint8_t first = Byte();
        if (first < 0xF0) {
            text += static_cast<wchar_t>(first & 0x7F);
        } else {
            // Separate statements fix the order of the two reads: 0xF1, 0xF6, 0x00 give 0x1F600,
            // cut to 0xF600 where wchar_t has 16 bits.
            const std::uint32_t high = Byte();
            const std::uint32_t low = Byte();
            text += static_cast<wchar_t>(((first & 0x0F) << 16) | (high << 8) | low);
        }
    }
    return text;
}

} // namespace orvex_fuzz

/*
 * Converts between UTF-8 and wchar_t strings one code point at a time. Each direction decodes a
 * code point, puts U+FFFD in place of malformed input and encodes the result for the output. The
 * size of wchar_t decides whether code points from U+10000 up travel as surrogate pairs or as
 * single units.
 */
#include "UnicodeConversion.h"

#include <cstdint>

namespace Orvex {

namespace {

constexpr char32_t replacementCharacter = 0xFFFD;

bool IsContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// Decodes one code point at text[index], advancing index; rejects overlong
// forms, surrogates and values above U+10FFFF.
char32_t DecodeUtf8(const std::string& text, std::size_t& index) {
    // At least this byte is consumed on every path, which guarantees that the loop in WideFromUtf8
    // ends.
    const auto lead = static_cast<unsigned char>(text[index++]);
    if (lead < 0x80) {
        return lead;
    }
    int length = 0;
    char32_t codePoint = 0;
    // The smallest value that needs the sequence's length. C0 80 decodes to 0, below 0x80, so it
    // is rejected as overlong.
    char32_t minimum = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 1;
        codePoint = lead & 0x1F;
        minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 2;
        codePoint = lead & 0x0F;
        minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 3;
        codePoint = lead & 0x07;
        minimum = 0x10000;
    } else {
        // A stray continuation byte or a byte from F8 up cannot start a character and is replaced
        // on its own.
        return replacementCharacter;
    }
    for (int i = 0; i < length; ++i) {
        // The offending byte is not consumed, so decoding resumes with it: E2 41 gives U+FFFD and
        // then "A".
        if (index >= text.size() || !IsContinuation(static_cast<unsigned char>(text[index]))) {
            return replacementCharacter;
        }
        // Each continuation byte adds six bits: E2 82 AC builds up 0x2, 0x82 and finally 0x20AC.
        codePoint = (codePoint << 6) | (static_cast<unsigned char>(text[index++]) & 0x3F);
    }
    if (codePoint < minimum || codePoint > 0x10FFFF ||
        (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
        return replacementCharacter;
    }
    return codePoint;
}

// Puts the top bits in the lead byte and six bits in each continuation byte, so U+00E9 becomes C3
// A9. The caller must already have replaced surrogates and values above U+10FFFF.
void AppendUtf8(std::string& out, char32_t codePoint) {
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (codePoint >> 18));
        out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

} // namespace

std::wstring WideFromUtf8(const std::string& utf8) {
    std::wstring wide;
    // One unit per input byte is an upper bound, since even a four-byte sequence yields at most
    // two units.
    wide.reserve(utf8.size());
    std::size_t index = 0;
    while (index < utf8.size()) {
        const char32_t codePoint = DecodeUtf8(utf8, index);
        if (sizeof(wchar_t) == 2 && codePoint >= 0x10000) {
            // U+1F600 has offset 0xF600, which splits into D83D and DE00.
            const char32_t offset = codePoint - 0x10000;
            wide += static_cast<wchar_t>(0xD800 + (offset >> 10));
            wide += static_cast<wchar_t>(0xDC00 + (offset & 0x3FF));
        } else {
            wide += static_cast<wchar_t>(codePoint);
        }
    }
    return wide;
}

std::string Utf8FromWide(const std::wstring& wide) {
    std::string utf8;
    utf8.reserve(wide.size());
    for (std::size_t index = 0; index < wide.size(); ++index) {
        auto unit = static_cast<std::uint32_t>(wide[index]);
        if (sizeof(wchar_t) == 2) {
            // Keeps just the code unit's 16 bits, in case wchar_t is signed and the cast extended
            // the sign.
            unit &= 0xFFFF;
        }
        char32_t codePoint = unit;
        if (unit >= 0xD800 && unit <= 0xDBFF && index + 1 < wide.size()) {
            const auto next = static_cast<std::uint32_t>(wide[index + 1]) & 0xFFFF;
            if (sizeof(wchar_t) == 2 && next >= 0xDC00 && next <= 0xDFFF) {
                codePoint = 0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00);
                // Skips the low surrogate, which is already part of codePoint.
                ++index;
            } else {
                // Only this unit is replaced; the next one gets its own turn. With a 32-bit
                // wchar_t, even a well-formed pair becomes two U+FFFD.
                codePoint = replacementCharacter;
            }
        } else if ((unit >= 0xD800 && unit <= 0xDFFF) || unit > 0x10FFFF) {
            codePoint = replacementCharacter;
        }
        AppendUtf8(utf8, codePoint);
    }
    return utf8;
}

} // namespace Orvex

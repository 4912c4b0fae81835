#include "conversion/ImageSignature.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace orvex_export {

namespace {

bool StartsWith(const unsigned char* head, std::size_t size, const char* magic,
                std::size_t magicSize) {
    return size >= magicSize && std::memcmp(head, magic, magicSize) == 0;
}

std::uint32_t Little32(const unsigned char* bytes) {
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
           static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

std::uint16_t Little16(const unsigned char* bytes) {
    return static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
}

// "BM" alone starts many texts; the size of the header that follows the
// file header is one of the versions Windows defines.
bool IsBmp(const unsigned char* head, std::size_t size) {
    if (!StartsWith(head, size, "BM", 2) || size < 18) {
        return false;
    }
    const std::uint32_t infoSize = Little32(head + 14);
    return infoSize == 12 || infoSize == 40 || infoSize == 52 || infoSize == 56 || infoSize == 64 ||
           infoSize == 108 || infoSize == 124;
}

// The 18-byte TGA header: colour-map type 0 or 1 (1 only for colour-mapped
// images, with a defined entry size), an image type that holds an image
// (colour-mapped, true-colour or grey, raw or run-length encoded), a width
// and height, a defined pixel depth and the descriptor's reserved bits
// clear.
bool IsTga(const unsigned char* head, std::size_t size) {
    if (size < 18) {
        return false;
    }
    const unsigned colorMapType = head[1];
    const unsigned imageType = head[2];
    const unsigned entryBits = head[7];
    const unsigned pixelBits = head[16];
    const unsigned descriptor = head[17];
    const bool mapped = imageType == 1 || imageType == 9;
    const bool unmapped = imageType == 2 || imageType == 3 || imageType == 10 || imageType == 11;
    if (!(mapped || unmapped) || colorMapType > 1 || (mapped && colorMapType != 1)) {
        return false;
    }
    if (colorMapType == 1 && entryBits != 15 && entryBits != 16 && entryBits != 24 &&
        entryBits != 32) {
        return false;
    }
    if (Little16(head + 12) == 0 || Little16(head + 14) == 0) {
        return false;
    }
    const bool depthDefined = mapped ? pixelBits == 8 || pixelBits == 16
                                     : pixelBits == 8 || pixelBits == 15 || pixelBits == 16 ||
                                           pixelBits == 24 || pixelBits == 32;
    return depthDefined && (descriptor & 0xC0) == 0;
}

bool IsSpace(unsigned char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Moves i past white space and "#" comments, which run to the line's end;
// false when the head ends first.
bool SkipSeparators(const unsigned char* head, std::size_t size, std::size_t& i) {
    while (i < size) {
        if (head[i] == '#') {
            while (i < size && head[i] != '\n' && head[i] != '\r') {
                ++i;
            }
        } else if (IsSpace(head[i])) {
            ++i;
        } else {
            return true;
        }
    }
    return false;
}

// A positive decimal number at i, of at most nine digits, ended by white
// space or a comment inside the head.
bool ReadNumber(const unsigned char* head, std::size_t size, std::size_t& i, std::uint32_t& value) {
    const std::size_t start = i;
    value = 0;
    while (i < size && head[i] >= '0' && head[i] <= '9' && i - start < 9) {
        value = value * 10 + (head[i] - '0');
        ++i;
    }
    return i > start && i < size && (IsSpace(head[i]) || head[i] == '#') && value > 0;
}

// PAM's header: lines of a keyword and its value up to "ENDHDR", with a
// WIDTH, a HEIGHT, a DEPTH and a MAXVAL.
bool IsPamHeader(const unsigned char* head, std::size_t size, std::size_t i) {
    bool width = false;
    bool height = false;
    bool depth = false;
    bool maxval = false;
    while (SkipSeparators(head, size, i)) {
        const std::size_t start = i;
        while (i < size && head[i] >= 'A' && head[i] <= 'Z') {
            ++i;
        }
        const std::string keyword(reinterpret_cast<const char*>(head + start), i - start);
        if (keyword == "ENDHDR") {
            return width && height && depth && maxval && i < size && IsSpace(head[i]);
        }
        if (i == size || !IsSpace(head[i]) || head[i] == '\n') {
            return false;
        }
        ++i;
        if (keyword == "TUPLTYPE") {
            while (i < size && head[i] != '\n') {
                ++i;
            }
            continue;
        }
        bool* const seen = keyword == "WIDTH"    ? &width
                           : keyword == "HEIGHT" ? &height
                           : keyword == "DEPTH"  ? &depth
                           : keyword == "MAXVAL" ? &maxval
                                                 : nullptr;
        std::uint32_t value = 0;
        while (i < size && (head[i] == ' ' || head[i] == '\t')) {
            ++i;
        }
        if (seen == nullptr || !ReadNumber(head, size, i, value) ||
            (seen == &maxval && value > 65535)) {
            return false;
        }
        *seen = true;
    }
    return false;
}

// A whole Netpbm header inside the head, so that text that merely starts
// like one is no image: "P1" to "P6" (PBM, PGM, PPM, plain or raw), white
// space, then past white space and "#" comments the width, the height and,
// but for PBM, the largest value (1 to 65535), the last ended by white space;
// or "P7" (PAM) and its header up to "ENDHDR".
bool IsNetpbm(const unsigned char* head, std::size_t size) {
    if (size < 4 || head[0] != 'P' || head[1] < '1' || head[1] > '7' || !IsSpace(head[2])) {
        return false;
    }
    if (head[1] == '7') {
        return IsPamHeader(head, size, 3);
    }
    const bool bitmap = head[1] == '1' || head[1] == '4';
    std::size_t i = 3;
    std::uint32_t value = 0;
    for (int field = 0; field < (bitmap ? 2 : 3); ++field) {
        if (!SkipSeparators(head, size, i) || !ReadNumber(head, size, i, value)) {
            return false;
        }
    }
    return bitmap || value <= 65535;
}

} // namespace

const char* ImageSignature::Format(const unsigned char* head, std::size_t size) {
    if (StartsWith(head, size, "\x89PNG\r\n\x1a\n", 8)) {
        return "PNG";
    }
    if (StartsWith(head, size, "\xff\xd8\xff", 3)) {
        return "JPEG";
    }
    if (StartsWith(head, size, "GIF87a", 6) || StartsWith(head, size, "GIF89a", 6)) {
        return "GIF";
    }
    if (StartsWith(head, size, "DDS ", 4)) {
        return "DDS";
    }
    if (StartsWith(head, size, "\xabKTX 11\xbb\r\n\x1a\n", 12)) {
        return "KTX";
    }
    if (StartsWith(head, size, "\xabKTX 20\xbb\r\n\x1a\n", 12)) {
        return "KTX2";
    }
    if (StartsWith(head, size, "II*\0", 4) || StartsWith(head, size, "MM\0*", 4) ||
        StartsWith(head, size, "II+\0", 4) || StartsWith(head, size, "MM\0+", 4)) {
        return "TIFF";
    }
    if (StartsWith(head, size, "\x76\x2f\x31\x01", 4)) {
        return "OpenEXR";
    }
    if (StartsWith(head, size, "#?RADIANCE\n", 11) || StartsWith(head, size, "#?RGBE\n", 7)) {
        return "Radiance HDR";
    }
    if (size >= 12 && StartsWith(head, size, "RIFF", 4) && std::memcmp(head + 8, "WEBP", 4) == 0) {
        return "WebP";
    }
    if (StartsWith(head, size, "8BPS\0\x01", 6) || StartsWith(head, size, "8BPS\0\x02", 6)) {
        return "PSD";
    }
    if (IsBmp(head, size)) {
        return "BMP";
    }
    if (IsNetpbm(head, size)) {
        return "Netpbm";
    }
    if (IsTga(head, size)) {
        return "TGA";
    }
    return nullptr;
}

} // namespace orvex_export

#include "base/PathText.h"

#include "UnicodeConversion.h"
#include "base/Terminal.h"

namespace orvex_export {

namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

} // namespace

boost::filesystem::path PathFromUtf8(const std::string& text) {
#if defined(_WIN32)
    return boost::filesystem::path(Orvex::WideFromUtf8(text));
#else
    return boost::filesystem::path(text);
#endif
}

std::string Utf8FromPath(const boost::filesystem::path& path) {
#if defined(_WIN32)
    return Orvex::Utf8FromWide(path.wstring());
#else
    return path.string();
#endif
}

bool IsUnicodePath(const boost::filesystem::path& path) {
#if defined(_WIN32)
    // The conversions replace what is malformed by U+FFFD, so only
    // well-formed text comes back as it was.
    return Orvex::WideFromUtf8(Orvex::Utf8FromWide(path.native())) == path.native();
#else
    return IsUtf8(path.native());
#endif
}

std::string PercentDecoded(const std::string& text) {
    std::string decoded;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 &&
            HexValue(text[i + 2]) >= 0) {
            decoded += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            i += 2;
        } else {
            decoded += text[i];
        }
    }
    if (decoded.find('\0') != std::string::npos || !IsUtf8(decoded)) {
        return std::string();
    }
    return decoded;
}

std::filesystem::path StreamPath(const boost::filesystem::path& path) {
    return std::filesystem::path(path.native());
}

} // namespace orvex_export

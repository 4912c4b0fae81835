#pragma once

#include "UTF16String.h"
#include "UTF8String.h"

#include <filesystem>

namespace orvex_test {

// The host's text for a path, and back, through UTF-8: the tests build their
// paths from UTF-8, so they depend neither on the process locale nor, on
// Windows, on the narrow code page that path::string() would convert to.
inline Orvex::UTF16String HostText(const std::filesystem::path& path) {
    return Orvex::UTF16String(Orvex::UTF8String(path.u8string()));
}

inline std::filesystem::path FsPath(const Orvex::UTF16String& path) {
    return std::filesystem::u8path(Orvex::UTF8String(path).Str());
}

inline Orvex::UTF16String Wide(const char* utf8) {
    return Orvex::UTF16String(Orvex::UTF8String(utf8));
}

} // namespace orvex_test

#pragma once

#include "UTF16String.h"
#include "UTF8String.h"

#include <boost/filesystem/path.hpp>

#include <algorithm>
#include <clocale>
#include <filesystem>
#include <locale>
#include <string>
#include <vector>

namespace orvex_test {

// The host's text for a path, and back. The tests build their paths from
// UTF-8, so they never depend on the process locale either.
inline Orvex::UTF16String HostPath(const std::filesystem::path& path) {
    return Orvex::UTF16String(Orvex::UTF8String(path.u8string()));
}

inline std::filesystem::path FsPath(const Orvex::UTF16String& path) {
    return std::filesystem::u8path(Orvex::UTF8String(path).Str());
}

inline Orvex::UTF16String Wide(const char* utf8) {
    return Orvex::UTF16String(Orvex::UTF8String(utf8));
}

// Puts the process and Boost.Filesystem into the "C" locale for its lifetime.
// There Boost's conversion of non-ASCII wide text to a path fails, so code
// that relies on it is caught.
class CLocaleScope {
public:
    CLocaleScope()
        : previousBoostLocale_(boost::filesystem::path::imbue(std::locale::classic())),
          previousLocale_(std::setlocale(LC_ALL, nullptr)) {
        std::setlocale(LC_ALL, "C");
    }
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;
    ~CLocaleScope() {
        std::setlocale(LC_ALL, previousLocale_.c_str());
        boost::filesystem::path::imbue(previousBoostLocale_);
    }

private:
    std::locale previousBoostLocale_;
    std::string previousLocale_;
};

// The names in folder, sorted; empty when there is no such folder.
inline std::vector<std::string> EntryNames(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        names.push_back(entry.path().filename().u8string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace orvex_test

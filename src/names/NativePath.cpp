#include "names/NativePath.h"

#include "UTF8String.h"

namespace Orvex {

boost::filesystem::path NativePath(const UTF16String& text) {
#if defined(_WIN32)
    return boost::filesystem::path(text.Str());
#else
    return boost::filesystem::path(UTF8String(text).Str());
#endif
}

std::filesystem::path StreamPath(const boost::filesystem::path& path) {
    return std::filesystem::path(path.native());
}

std::size_t FileNameStart(const UTF16String& path) {
#if defined(_WIN32)
    const wchar_t* const separators = L"/\\:";
#else
    const wchar_t* const separators = L"/";
#endif
    const std::size_t separator = path.Str().find_last_of(separators);
    return separator == std::wstring::npos ? 0 : separator + 1;
}

bool NamesNoEntry(const std::wstring& component) {
    return component.find_first_not_of(L'.') == std::wstring::npos;
}

} // namespace Orvex

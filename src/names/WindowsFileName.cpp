#include "names/WindowsFileName.h"

#include <array>

namespace Orvex {

namespace {

wchar_t AsciiUpper(wchar_t c) {
    return c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - L'a' + L'A') : c;
}

} // namespace

bool IsWindowsDeviceName(const std::wstring& name) {
    // The base: up to the first dot, without the spaces before it.
    std::wstring base = name.substr(0, name.find(L'.'));
    while (!base.empty() && base.back() == L' ') {
        base.pop_back();
    }
    for (wchar_t& c : base) {
        c = AsciiUpper(c);
    }
    static const std::array<const wchar_t*, 4> plain = {L"CON", L"PRN", L"AUX", L"NUL"};
    for (const wchar_t* device : plain) {
        if (base == device) {
            return true;
        }
    }
    return base.size() == 4 &&
           (base.compare(0, 3, L"COM") == 0 || base.compare(0, 3, L"LPT") == 0) &&
           base[3] >= L'1' && base[3] <= L'9';
}

std::wstring WindowsFileName(std::wstring name) {
    for (auto at = name.rbegin(); at != name.rend() && (*at == L'.' || *at == L' '); ++at) {
        *at = L'_';
    }
    if (IsWindowsDeviceName(name)) {
        std::size_t baseEnd = name.find(L'.');
        if (baseEnd == std::wstring::npos) {
            baseEnd = name.size();
        }
        while (baseEnd > 0 && name[baseEnd - 1] == L' ') {
            --baseEnd;
        }
        name.insert(baseEnd, 1, L'_');
    }
    return name;
}

UTF16String PlatformFileName(const UTF16String& name) {
#if defined(_WIN32)
    return UTF16String(WindowsFileName(name.Str()));
#else
    return name;
#endif
}

} // namespace Orvex

#include "names/DerivedNames.h"

namespace Orvex {

std::string CutAtCharacterBoundary(const std::string& text, std::size_t maxBytes) {
    if (text.size() <= maxBytes) {
        return text;
    }
    std::size_t end = maxBytes;
    // Back over continuation bytes (10xxxxxx) to the start of the character
    // that the cut would split.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
        --end;
    }
    return text.substr(0, end);
}

std::string TemporaryFileName(const std::string& targetFileName, const std::string& randomHex) {
    const std::string suffix = ".orvex-tmp-" + randomHex;
    const std::size_t room =
        maxFileNameBytes > suffix.size() ? maxFileNameBytes - suffix.size() : 0;
    return CutAtCharacterBoundary(targetFileName, room) + suffix;
}

std::wstring FoldAsciiCase(std::wstring text) {
    for (wchar_t& c : text) {
        if (c >= L'A' && c <= L'Z') {
            c = static_cast<wchar_t>(c - L'A' + L'a');
        }
    }
    return text;
}

UTF16String NumberedImageName(const UTF16String& imageName, int number) {
    if (number == 0) {
        return imageName;
    }
    const std::wstring& name = imageName.Str();
    const std::size_t dot = name.rfind(L'.');
    const std::size_t stemLength = dot == std::wstring::npos || dot == 0 ? name.size() : dot;
    return UTF16String(name.substr(0, stemLength) + L"_" + std::to_wstring(number) +
                       name.substr(stemLength));
}

} // namespace Orvex

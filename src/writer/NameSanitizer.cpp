/*
 * Replaces unwanted characters in names one for one, so the length stays the same; the file-name
 * variant builds on the control-character pass.
 */
#include "writer/NameSanitizer.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace Orvex {

UTF16String ReplaceControlCharacters(const UTF16String& name) {
    std::wstring text = name.Str();
    for (wchar_t& c : text) {
        // Unsigned, so where wchar_t is signed a negative value can't count as below 0x20.
        const auto code = static_cast<std::uint32_t>(c);
        if (code < 0x20 || (code >= 0x7F && code <= 0x9F)) {
            c = L'_';
        }
    }
    return UTF16String(std::move(text));
}

UTF16String SanitizeDerivedFileName(const UTF16String& name) {
    std::wstring text = ReplaceControlCharacters(name).Str();
#if !defined(_WIN32)
    std::replace(text.begin(), text.end(), L'\\', L'_');
#endif
    return UTF16String(std::move(text));
}

} // namespace Orvex

#include "names/CaseFolding.h"

#include "names/CaseFoldingTable.h"

#include <algorithm>
#include <iterator>

namespace Orvex {

namespace {

constexpr bool IsAscending() {
    for (std::size_t i = 1; i < std::size(caseFoldingTable); ++i) {
        if (caseFoldingTable[i - 1][0] >= caseFoldingTable[i][0]) {
            return false;
        }
    }
    return true;
}
static_assert(IsAscending(), "FoldCodePoint searches the table by halves");

} // namespace

const char* CaseFoldingUnicodeVersion() {
    return caseFoldingUnicodeVersion;
}

std::uint32_t FoldCodePoint(std::uint32_t codePoint) {
    const auto* end = std::end(caseFoldingTable);
    const auto* found = std::lower_bound(
        std::begin(caseFoldingTable), end, codePoint,
        [](const std::uint32_t(&entry)[2], std::uint32_t value) { return entry[0] < value; });
    return found != end && (*found)[0] == codePoint ? (*found)[1] : codePoint;
}

std::wstring FoldCase(std::wstring text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto unit = static_cast<std::uint32_t>(text[i]);
        if (unit < 0x80) {
            if (unit >= 'A' && unit <= 'Z') {
                text[i] = static_cast<wchar_t>(unit - 'A' + 'a');
            }
            continue;
        }
        if constexpr (sizeof(wchar_t) == 2) {
            // A character beyond the Basic Multilingual Plane folds to one
            // beyond it too (Deseret, Osage, Adlam...), so the pair keeps its
            // two units.
            if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size()) {
                const auto low = static_cast<std::uint32_t>(text[i + 1]);
                if (low >= 0xDC00 && low <= 0xDFFF) {
                    const std::uint32_t folded =
                        FoldCodePoint(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00)) - 0x10000;
                    text[i] = static_cast<wchar_t>(0xD800 + (folded >> 10));
                    text[i + 1] = static_cast<wchar_t>(0xDC00 + (folded & 0x3FF));
                    ++i;
                    continue;
                }
            }
        }
        text[i] = static_cast<wchar_t>(FoldCodePoint(unit));
    }
    return text;
}

} // namespace Orvex

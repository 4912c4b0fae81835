#pragma once

#include <cstdint>
#include <string>

namespace Orvex {

// How the plug-in and the exporter tell names apart: by Unicode simple case
// folding, the mappings of status C and S in the Unicode Character Database's
// CaseFolding.txt. Two names that fold to the same text are one name, as the
// case-insensitive file systems users copy exports to take them (NTFS, APFS,
// exFAT): "Ärger" and "ärger", "Σ", "σ" and "ς", "Box" and "BOX". The rule is
// the same on every platform, so one model gives the same file names on Linux
// and on Windows. Simple folding never changes a name's length; what only the
// full folding joins ("ß" and "ss") and the Turkic dotted and dotless i stay
// apart, as the file systems keep them. Names are not normalized: a letter
// and its decomposed form count as different names.
//
// The table is generated from CaseFolding.txt (CaseFoldingTable.h, which
// records the Unicode version; see GenerateCaseFoldingTable.cmake).

// The Unicode version the folding follows.
const char* CaseFoldingUnicodeVersion();

// The simple case folding of one code point; one that doesn't fold is given
// back unchanged.
std::uint32_t FoldCodePoint(std::uint32_t codePoint);

// The text with every character folded. On Windows, wide text is UTF-16 and
// a surrogate pair folds as the one character it encodes; an unpaired
// surrogate is kept as it is.
std::wstring FoldCase(std::wstring text);

} // namespace Orvex

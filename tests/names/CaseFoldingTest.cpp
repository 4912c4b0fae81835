#include "names/CaseFolding.h"

#include "UTF16String.h"
#include "UTF8String.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace Orvex;

std::wstring Wide(const char* utf8) {
    return UTF16String(UTF8String(utf8)).Str();
}

std::string Folded(const char* utf8) {
    return UTF8String(UTF16String(FoldCase(Wide(utf8)))).Str();
}

// Names that case-insensitive file systems take for one (first pair) and
// names they keep apart (second pair), beyond ASCII and beyond the Basic
// Multilingual Plane, where Windows' wide text holds a character in two
// units.
TEST(FoldCase, JoinsWhatCaseInsensitiveFileSystemsJoinAndNothingElse) {
    const struct {
        const char* a;
        const char* b;
        bool sameName;
    } cases[] = {
        {"Box", "bOX", true},
        {"Ärger", "ärger", true},
        {"ΣΊΣΥΦΟΣ", "σίσυφος", true},
        {"Σ", "ς", true},
        {"ЖУК", "жук", true},
        {"ǄEMAL", "ǆemal", true}, // Latin Extended-B: the title case ǅ too
        {"ǅ", "ǆ", true},
        {"Ŋ", "ŋ", true},                   // Latin Extended-A
        {"Ա", "ա", true},                   // Armenian
        {"Ᏸ", "ᏸ", true},                 // Cherokee folds to its capitals
        {"\u212A", "k", true},              // the Kelvin sign
        {"\u1E9E", "ß", true},              // capital sharp s, status S
        {"\U00010400", "\U00010428", true}, // Deseret
        {"\U0001E900", "\U0001E922", true}, // Adlam
        {"ß", "ss", false},                 // only the full folding joins them
        {"İ", "i", false},                  // Turkic folding, status T
        {"ı", "i", false},
        {"ﬁ", "fi", false},
        {"\u00E9", "e\u0301", false}, // folding does not normalize
        {"a", "b", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Folded(c.a) == Folded(c.b), c.sameName) << c.a << " / " << c.b;
        EXPECT_EQ(Folded(Folded(c.a).c_str()), Folded(c.a)) << c.a << " folds once";
    }
    EXPECT_EQ(Folded("ÄÖÜ-Σ_1.OBJ"), "äöü-σ_1.obj");
    EXPECT_STREQ(CaseFoldingUnicodeVersion(), "15.0.0");
}

// What is not a whole character passes unchanged: a high surrogate alone or
// at the end of Windows' wide text, and a low one alone.
TEST(FoldCase, KeepsUnpairedSurrogatesAsTheyAre) {
    if constexpr (sizeof(wchar_t) != 2) {
        GTEST_SKIP() << "wide text is UTF-32 here: no surrogates";
    } else {
        const std::wstring text = {L'A', wchar_t(0xD801), L'B', wchar_t(0xDC00), wchar_t(0xD801)};
        const std::wstring expected = {L'a', wchar_t(0xD801), L'b', wchar_t(0xDC00),
                                       wchar_t(0xD801)};
        EXPECT_EQ(FoldCase(text), expected);
    }
}

} // namespace

/*
 * Checks the conversions between UTF8String and UTF16String, then the searching, cutting,
 * inserting and appending that both offer. The conversion tests feed valid and malformed input and
 * expect U+FFFD in place of what can't be decoded. The later tests fix the edge rules callers lean
 * on: a failed search gives -1, and Substr and Insert accept positions past the end instead of
 * throwing. These rules fit together, so the result of a failed RFind can go straight into Substr
 * as a count.
 */
#include "UTF16String.h"
#include "UTF8String.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace Orvex {
namespace {

// "Grüße 😀 日本": two-byte, four-byte (outside the BMP) and three-byte forms.
const char* const mixedUtf8 = "Gr\xC3\xBC\xC3\x9F"
                              "e \xF0\x9F\x98\x80 \xE6\x97\xA5\xE6\x9C\xAC";

TEST(TextConversion, RoundTripKeepsEveryCharacter) {
    const UTF8String original(mixedUtf8);
    const UTF16String wide(original);
    EXPECT_EQ(UTF8String(wide).Str(), original.Str());

    // The check above would pass if both conversions were wrong in matching ways. This one starts
    // from a wide literal and compares with text decoded from UTF-8 bytes, so such errors can't
    // cancel out.
    const UTF16String back(UTF8String(UTF16String(L"Gr\u00FC\u00DFe \U0001F600 \u65E5\u672C")));
    EXPECT_EQ(back.Str(), wide.Str());
}

TEST(TextConversion, CharacterOutsideTheBmpIsOneCodePoint) {
    const UTF16String wide(UTF8String("\xF0\x9F\x98\x80"));
    // The width of wchar_t depends on the platform. With two bytes, U+1F600 needs a surrogate
    // pair: 0x1F600 - 0x10000 = 0xF600, whose upper ten bits 0x3D give 0xD83D and whose lower ten
    // bits 0x200 give 0xDE00. With four bytes it is a single unit.
    if (sizeof(wchar_t) == 2) {
        ASSERT_EQ(wide.Length(), 2u);
        EXPECT_EQ(static_cast<std::uint32_t>(wide.Value()[0]), 0xD83Du);
        EXPECT_EQ(static_cast<std::uint32_t>(wide.Value()[1]), 0xDE00u);
    } else {
        ASSERT_EQ(wide.Length(), 1u);
        EXPECT_EQ(static_cast<std::uint32_t>(wide.Value()[0]), 0x1F600u);
    }
    // Value() must be readable one past the last character, where the terminator stands.
    EXPECT_EQ(wide.Value()[wide.Length()], L'\0');
}

// Each malformed sequence becomes U+FFFD, and the text after it survives.
TEST(TextConversion, InvalidUtf8BecomesReplacementCharacter) {
    const struct {
        const char* name;
        std::string utf8;
    } cases[] = {
        {"truncated two-byte form", "a\xC3"},
        {"truncated three-byte form before ASCII", "a\xE2\x82z"},
        {"stray continuation byte", "a\x80z"},
        {"overlong slash", "a\xC0\xAFz"},
        {"encoded surrogate", "a\xED\xA0\x80z"},
        {"above U+10FFFF", "a\xF4\x90\x80\x80z"},
        {"invalid lead byte", "a\xFFz"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::wstring wide = UTF16String(UTF8String(c.utf8)).Str();
        // Fatal, because front() and back() below need a non-empty string. Two units are the least
        // possible: the "a" and a replacement.
        ASSERT_GE(wide.size(), 2u);
        EXPECT_EQ(wide.front(), L'a');
        // Only the presence of U+FFFD is required, not how many of them stand for one bad
        // sequence.
        EXPECT_NE(wide.find(wchar_t(0xFFFD)), std::wstring::npos);
        // An overlong form must never decode to the character it imitates.
        EXPECT_EQ(wide.find(L'/'), std::wstring::npos);
        // In "a\xE2\x82z" the decoder must not swallow the "z" as the missing third byte. The row
        // that ends in a cut sequence has no "z" to keep.
        const bool endsInZ = c.utf8.back() == 'z';
        EXPECT_EQ(wide.back() == L'z', endsInZ);
    }
}

TEST(TextConversion, LoneSurrogateBecomesReplacementCharacter) {
    std::wstring wide = L"a";
    wide += static_cast<wchar_t>(0xD800);
    wide += L"b";
    // The expected literal is split because "b" is a hex digit and would otherwise be read as part
    // of the escape before it.
    EXPECT_EQ(UTF8String(UTF16String(wide)).Str(), "a\xEF\xBF\xBD"
                                                   "b");
}

TEST(UTF8String, FindAndRFindGiveMinusOneWhenNothingIsFound) {
    const UTF8String text("model.part.obj");
    EXPECT_EQ(text.Find(".obj"), 10);
    EXPECT_EQ(text.Find("."), 5);
    // The start position counts from the beginning of the text, and so does the result: searching
    // from 6 skips the dot at 5 and gives 10, not 4.
    EXPECT_EQ(text.Find(".", 6), 10);
    EXPECT_EQ(text.RFind("."), 10);
    EXPECT_EQ(text.RFind('.'), 10);

    EXPECT_EQ(text.Find(".stl"), -1);
    EXPECT_EQ(text.Find(".", 11), -1);
    EXPECT_EQ(text.Find(".", 1000), -1);
    // A start of -1 finds nothing. Taken as 0, it would give 5.
    EXPECT_EQ(text.Find(".", -1), -1);
    EXPECT_EQ(text.RFind("/"), -1);
    EXPECT_EQ(text.RFind('/'), -1);
    EXPECT_EQ(UTF8String().Find("a"), -1);
    EXPECT_EQ(UTF16String(L"model").RFind(L'.'), -1);
    EXPECT_EQ(UTF16String(L"a.b.c").RFind(L'.'), 3);
}

TEST(UTF8String, SubstrOutOfRangeAndNegativeIndex) {
    const UTF8String text("texture.png");
    EXPECT_EQ(text.Substr(0, 7).Str(), "texture");
    EXPECT_EQ(text.Substr(8).Str(), "png");
    EXPECT_EQ(text.Substr(8, 100).Str(), "png");
    // A negative count is "up to the end": cutting at a separator that is not
    // there keeps the whole text.
    EXPECT_EQ(text.Substr(0, text.RFind('/')).Str(), "texture.png");
    // The text has 11 characters, so a start of 11 is exactly its end. Starts beyond that also
    // give an empty text, where std::string::substr would throw.
    EXPECT_EQ(text.Substr(11).Str(), "");
    EXPECT_EQ(text.Substr(1000, 2).Str(), "");
    // A negative start, sign-extended, lies past the end.
    EXPECT_EQ(text.Substr(static_cast<std::uint64_t>(-1), 3).Str(), "");

    const UTF16String wide(L"texture.png");
    EXPECT_EQ(wide.Substr(0, wide.RFind(L'.')).Str(), L"texture");
    EXPECT_EQ(wide.Substr(0, -1).Str(), L"texture.png");
    EXPECT_EQ(wide.Substr(static_cast<std::uint64_t>(-1)).Str(), L"");
}

// The text has 9 characters, so position 9 is already a plain append. Larger positions, including
// -1 converted to unsigned, are treated the same way.
TEST(UTF8String, InsertPastTheEndOrAtNegativeIndexAppends) {
    const struct {
        std::uint64_t position;
        const char* expected;
    } cases[] = {
        {0, "_1model.obj"},
        {5, "model_1.obj"},
        {9, "model.obj_1"},
        {1000, "model.obj_1"},
        {static_cast<std::uint64_t>(std::int64_t(-1)), "model.obj_1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.position);
        UTF8String text("model.obj");
        text.Insert(c.position, UTF8String("_1"));
        EXPECT_EQ(text.Str(), c.expected);
    }
}

TEST(UTF8String, AppendOrderAndEmptiness) {
    UTF8String text;
    EXPECT_TRUE(text.IsEmpty());
    EXPECT_STREQ(text.Value(), "");
    text += "a";
    text += UTF8String("b");
    // Append has to return the object itself, not a copy, or the "d" of the chained call would be
    // lost.
    text.Append("c").Append(UTF8String("d"));
    text.Append(static_cast<const char*>(nullptr));
    EXPECT_EQ(text.Str(), "abcd");
    EXPECT_FALSE(text.IsEmpty());
    EXPECT_TRUE(UTF8String("a") < UTF8String("b"));
    EXPECT_FALSE(UTF8String("b") < UTF8String("a"));
    // Equal texts must not compare as less, which ordered containers such as std::set require of
    // operator<.
    EXPECT_FALSE(UTF8String("a") < UTF8String("a"));
    EXPECT_TRUE(UTF8String("a") != UTF8String("b"));
    // A null pointer counts as empty text here; constructing a std::string from one is undefined
    // behaviour.
    EXPECT_EQ(UTF8String(static_cast<const char*>(nullptr)).Str(), "");
    EXPECT_EQ((UTF16String(L"a") + UTF16String(L"b") + L"c").Str(), L"abc");
}

} // namespace
} // namespace Orvex

/*
 * Checks path splitting, in-place replacement and integer formatting in StringUtil against tables
 * of literal inputs and expected results. Each loop names its row through SCOPED_TRACE and uses
 * only non-fatal checks, so one failing row is identified and the rows after it still run.
 */
#include "StringUtil.h"

#include <gtest/gtest.h>

#include <climits>

namespace Orvex {
namespace {

TEST(StringUtil, ExtractFileNameTakesEitherSeparator) {
    const struct {
        const char* path;
        const char* fileName;
        const char* stem;
    } cases[] = {
        {"C:\\textures\\wood.png", "wood.png", "wood"},
        {"/srv/textures/wood.png", "wood.png", "wood"},
        {"textures\\sub/wood.png", "wood.png", "wood"},
        {"wood.png", "wood.png", "wood"},
        {"archive.tar.gz", "archive.tar.gz", "archive.tar"},
        // A dot in a folder name is not an extension.
        {"C:\\out.v2\\model", "model", "model"},
        {"out.v2/model", "model", "model"},
        {".hidden", ".hidden", ""},
        {"folder/", "", ""},
        {"C:\\folder\\", "", ""},
        {"", "", ""},
        {"C:\\Mod\xC3\xA8les\\t\xC3\xAA"
         "te.obj",
         "t\xC3\xAA"
         "te.obj",
         "t\xC3\xAA"
         "te"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(StringUtil::ExtractFileName(UTF8String(c.path)).Str(), c.fileName);
        // The stem ends at the last dot of the file name: "archive.tar.gz" gives "archive.tar",
        // and ".hidden", whose only dot comes first, gives an empty stem.
        EXPECT_EQ(StringUtil::ExtractFileNameNoExtension(UTF8String(c.path)).Str(), c.stem);
        // The UTF-16 overload is compared after narrowing its result, so the row with accented
        // letters also relies on both conversions being lossless.
        EXPECT_EQ(UTF8String(StringUtil::ExtractFileName(UTF16String(UTF8String(c.path)))).Str(),
                  c.fileName);
    }
}

TEST(StringUtil, ReplaceChangesEveryOccurrenceInPlace) {
    const struct {
        const char* text;
        const char* from;
        const char* to;
        const char* expected;
    } cases[] = {
        {"a b  c ", " ", "_", "a_b__c_"}, {"aaa", "a", "aa", "aaaaaa"}, {"abcabc", "abc", "", ""},
        {"x\\y\\z", "\\", "/", "x/y/z"},  {"none", "q", "_", "none"},   {"keep", "", "_", "keep"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        UTF8String text(c.text);
        // Inserted text must not be searched again: "aaa" with "a" to "aa" stops at six
        // characters, where a rescan would never end. An empty search text changes nothing.
        StringUtil::Replace(text, c.from, c.to);
        EXPECT_EQ(text.Str(), c.expected);
    }
}

TEST(StringUtil, FromIntFormatsWithThePrintfFormat) {
    EXPECT_EQ(StringUtil::FromInt(7, "%d").Str(), "7");
    EXPECT_EQ(StringUtil::FromInt(-12, "%d").Str(), "-12");
    EXPECT_EQ(StringUtil::FromInt(5, "%03d").Str(), "005");
    EXPECT_EQ(StringUtil::FromInt(INT_MIN, "%d").Str(), "-2147483648");
}

} // namespace
} // namespace Orvex

#include "names/DerivedNames.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace Orvex;

// True when text is whole UTF-8: no character cut at either end.
bool IsWholeUtf8(const std::string& text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte gives the length of the character. A continuation byte would be counted as
        // 2 here, but the check below rejects it first.
        const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        // A continuation byte where a character should begin means the front was cut; a character
        // reaching past the end means the back was.
        if ((lead & 0xC0) == 0x80 || i + length > text.size()) {
            return false;
        }
        i += length;
    }
    return true;
}

TEST(TemporaryFileName, NamesItsTargetAndStaysWithinTheLengthLimit) {
    const std::string hex = "0123456789abcdef";
    EXPECT_EQ(TemporaryFileName("model.obj", hex), "model.obj.orvex-tmp-0123456789abcdef");
    EXPECT_EQ(TemporaryFileName("", hex), ".orvex-tmp-0123456789abcdef");
    // 11 bytes of marker and 16 hex digits make 27, which ties the constant to the real suffix.
    EXPECT_EQ(std::string(".orvex-tmp-").size() + hex.size(), temporarySuffixBytes);

    // "é" is two bytes and "😀" four: a cut must fall between characters.
    for (const std::string& character :
         {std::string("a"), std::string("\xC3\xA9"), std::string("\xF0\x9F\x98\x80")}) {
        std::string longName;
        // Fills the whole limit before any suffix is added, so the name has to be shortened.
        while (longName.size() < maxFileNameBytes) {
            longName += character;
        }
        const std::string name = TemporaryFileName(longName + ".obj", hex);
        EXPECT_LE(name.size(), maxFileNameBytes) << character;
        // The cut may give up only what a whole character forces: at most 3 bytes below the limit
        // for a four-byte character, and none for "a".
        EXPECT_GT(name.size(), maxFileNameBytes - character.size()) << character;
        EXPECT_TRUE(IsWholeUtf8(name)) << character;
        EXPECT_EQ(name.substr(name.size() - temporarySuffixBytes), ".orvex-tmp-" + hex);
    }
}

// What a killed run leaves is told from the names beside it, whose endings
// come close.
TEST(TemporaryFileName, IsTemporaryFileNameKnowsWhatItGivesAndNothingElse) {
    struct Case {
        std::string name;
        bool temporary;
    };
    // The false rows each break one condition: no digits, one digit too few, a letter that is not
    // hex, text after the digits, or a different marker. The last row has the suffix's length of
    // 27 but no marker at all. Upper-case digits are accepted.
    const Case cases[] = {
        {TemporaryFileName("model.obj", "0123456789abcdef"), true},
        {TemporaryFileName("", "fedcba9876543210"), true},
        {TemporaryFileName(std::string(300, 'm'), "00000000ffffffff"), true},
        {"model.obj.orvex-tmp-0123456789ABCDEF", true},
        {"model.obj", false},
        {"model.obj.orvex-tmp-", false},
        {"model.obj.orvex-tmp-0123456789abcde", false},
        {"model.obj.orvex-tmp-0123456789abcdeg", false},
        {"model.obj.orvex-tmp-0123456789abcdef.png", false},
        {"model.obj.orvex_tmp_0123456789abcdef", false},
        {"0123456789abcdef0123456789a", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsTemporaryFileName(c.name), c.temporary) << c.name;
    }
}

TEST(CutAtCharacterBoundary, NeverSplitsACharacter) {
    EXPECT_EQ(CutAtCharacterBoundary("short", 10), "short");
    EXPECT_EQ(CutAtCharacterBoundary("abcdef", 3), "abc");
    // Byte 2 falls inside the two-byte character, so the cut moves back to 1. With a limit of 3
    // the character fits and stays.
    EXPECT_EQ(CutAtCharacterBoundary("a\xC3\xA9", 2), "a");
    EXPECT_EQ(CutAtCharacterBoundary("a\xC3\xA9", 3), "a\xC3\xA9");
    // The first character needs four bytes, so a limit of 3 leaves nothing.
    EXPECT_EQ(CutAtCharacterBoundary("\xF0\x9F\x98\x80x", 3), "");
}

// Beside an output name that leaves no room, a part's name still keeps its
// first character: an empty name would give every part one file name.
TEST(PartFileNamePart, KeepsAtLeastTheFirstCharacter) {
    const struct {
        std::size_t outputStemBytes;
        const char* partName;
        const char* expected;
    } cases[] = {
        {240, "Bracket", "B"},
        {240, "Ärger", "Ä"},
        {240, "\U0001F529bolt", "\U0001F529"},
        {5, "Ärger", "Ärger"},
    };
    for (const auto& c : cases) {
        const UTF8String output(std::string(c.outputStemBytes, 'o') + ".obj");
        EXPECT_EQ(UTF8String(PartFileNamePart(output, UTF16String(UTF8String(c.partName)))).Str(),
                  c.expected)
            << c.outputStemBytes << " " << c.partName;
    }
}

// A part file whose OBJ or MTL name would pass 255 bytes doesn't fit; its
// MTL name is measured before MtlPath cuts it.
TEST(FileNamesFitUncut, MeasuresTheObjAndTheUncutMtlName) {
    const struct {
        std::string objPath;
        bool fits;
    } cases[] = {
        {"/out/" + std::string(251, 'a') + ".obj", true},
        {"/out/" + std::string(252, 'a') + ".obj", false},
        {"/out/" + std::string(251, 'a'), true},
        {"/out/" + std::string(252, 'a'), false}, // its library: 252 bytes and ".mtl"
        {"/out/" + std::string(253, 'a') + ".o", false},
        {"/out/" + std::string(250, 'a') + ".mtl", false}, // .mtl gets ".mtl" appended
        {std::string(300, 'd') + "/model.obj", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FileNamesFitUncut(UTF8String(c.objPath)), c.fits) << c.objPath;
    }
}

} // namespace

#include "names/DerivedNames.h"
#include "names/WindowsFileName.h"

#include <algorithm>
#include <cstdint>

namespace Orvex {

namespace {

#if defined(_WIN32)
// The ':' makes C:model.obj start its file name at index 2 on Windows; elsewhere the whole text is
// the name.
constexpr const char* separators = "/\\:";
constexpr const wchar_t* wideSeparators = L"/\\:";
#else
constexpr const char* separators = "/";
constexpr const wchar_t* wideSeparators = L"/";
#endif

// What TemporaryFileName puts between the target's name and the random
// digits, and how many digits follow.
constexpr const char* temporaryMarker = ".orvex-tmp-";
// The header's temporarySuffixBytes counts the same 11 + 16 bytes, so the marker, this number and
// that constant must change together.
constexpr std::size_t temporaryDigits = 16;

// Room a part's name leaves for UniqueName's "_<number>".
constexpr std::size_t uniqueNumberBytes = 11;

std::size_t Utf8Length(const UTF16String& text) {
    return UTF8String(text).Str().size();
}

// The limit is in bytes, not wide characters: three two-byte letters take 6 bytes, so a limit of 5
// keeps two of them.
UTF16String CutUtf16(const UTF16String& text, std::size_t maxBytes) {
    const std::string utf8 = UTF8String(text).Str();
    if (utf8.size() <= maxBytes) {
        return text;
    }
    return UTF16String(UTF8String(CutAtCharacterBoundary(utf8, maxBytes)));
}

// The dot must be an index into text, which the caller checks first. Testing the length before
// comparing keeps std::equal from reading past the four characters of ".mtl".
bool IsMtlExtension(const std::string& text, std::size_t dot) {
    return text.size() - dot == 4 &&
           std::equal(
               text.begin() + static_cast<std::ptrdiff_t>(dot), text.end(), ".mtl",
               [](char a, char b) { return (a >= 'A' && a <= 'Z' ? a - 'A' + 'a' : a) == b; });
}

} // namespace

std::string CutAtCharacterBoundary(const std::string& text, std::size_t maxBytes) {
    if (text.size() <= maxBytes) {
        return text;
    }
    // The byte at end is the first one left out, and it exists because the text is longer than
    // maxBytes. Cutting the bytes 61 C3 A9 at 2 finds A9 there, steps back to C3 and keeps only
    // 61.
    std::size_t end = maxBytes;
    // Back over continuation bytes (10xxxxxx) to the start of the character
    // that the cut would split.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
        --end;
    }
    return text.substr(0, end);
}

UTF16String ReplaceControlCharacters(const UTF16String& name) {
    std::wstring text = name.Str();
    for (wchar_t& c : text) {
        // Where wchar_t is signed, a negative value becomes a large one here and isn't mistaken
        // for a code below 0x20.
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
    return PlatformFileName(UTF16String(std::move(text)));
}

std::size_t FileNameStart(const UTF16String& path) {
    const std::size_t separator = path.Str().find_last_of(wideSeparators);
    // A path that ends in a separator gives its own length, so the file name is empty.
    return separator == std::wstring::npos ? 0 : separator + 1;
}

std::size_t FileNameStart(const std::string& path) {
    const std::size_t separator = path.find_last_of(separators);
    return separator == std::string::npos ? 0 : separator + 1;
}

bool NamesNoEntry(const std::wstring& component) {
    return component.find_first_not_of(L'.') == std::wstring::npos;
}

namespace {

// The MTL library's name stem for an OBJ path, before any cut, and where the
// path's file name starts.
std::string UncutMtlNameStem(const std::string& objPath, std::size_t& fileNameStart) {
    fileNameStart = FileNameStart(objPath);
    const std::size_t dot = objPath.rfind('.');
    const bool hasExtension = dot != std::string::npos && dot >= fileNameStart;
    const std::size_t nameEnd =
        hasExtension && !IsMtlExtension(objPath, dot) ? dot : objPath.size();
    return MtlNameStem(UTF8String(objPath.substr(fileNameStart, nameEnd - fileNameStart))).Str();
}

} // namespace

UTF8String MtlPath(const UTF8String& objPath) {
    const std::string& text = objPath.Str();
    std::size_t fileNameStart = 0;
    const std::string name = UncutMtlNameStem(text, fileNameStart);
    return UTF8String(text.substr(0, fileNameStart) +
                      CutAtCharacterBoundary(name, maxFileNameBytes - 4) + ".mtl");
}

bool FileNamesFitUncut(const UTF8String& objPath) {
    const std::string& text = objPath.Str();
    std::size_t fileNameStart = 0;
    const std::size_t mtlNameBytes = UncutMtlNameStem(text, fileNameStart).size() + 4;
    return text.size() - fileNameStart <= maxFileNameBytes && mtlNameBytes <= maxFileNameBytes;
}

UTF8String MtlNameStem(const UTF8String& objNameStem) {
    std::string name = UTF8String(SanitizeDerivedFileName(UTF16String(objNameStem))).Str();
    // Replacing single bytes is sound in UTF-8, where a space never occurs inside a longer
    // character.
    std::replace(name.begin(), name.end(), ' ', '_');
    return UTF8String(std::move(name));
}

std::size_t PartSuffixPosition(const std::string& fileName) {
    // The match is case-sensitive and need not be at the end: model.obj.bak gives 5, and MODEL.OBJ
    // gives 5 as well, through its last dot.
    const std::size_t obj = fileName.find(".obj");
    if (obj != std::string::npos) {
        return obj;
    }
    const std::size_t dot = fileName.rfind('.');
    return dot == std::string::npos ? fileName.size() : dot;
}

UTF16String PartFileNamePart(const UTF8String& outputPath, const UTF16String& partName) {
    std::wstring text = ReplaceControlCharacters(partName).Str();
    for (wchar_t& c : text) {
        switch (c) {
        case L' ':
        case L'/':
        case L'\\':
        case L':':
        case L'*':
        case L'?':
        case L'"':
        case L'<':
        case L'>':
        case L'|':
            c = L'_';
            break;
        default:
            break;
        }
    }
    if (text.empty()) {
        text = L"unnamed";
    }
    const std::string& path = outputPath.Str();
    const std::string fileName = path.substr(path.find_last_of("/\\") + 1);
    if (PartSuffixPosition(fileName) == fileName.size()) {
        std::replace(text.begin(), text.end(), L'.', L'_');
    }
    // The longer of the two names is the MTL file's when ".mtl" is appended:
    // the output name, "_", the part's name, a unique number, ".mtl" and the
    // temporary suffix.
    const std::size_t taken = fileName.size() + 1 + 4 + uniqueNumberBytes + temporarySuffixBytes;
    const std::size_t room = taken < maxFileNameBytes ? maxFileNameBytes - taken : 1;
    // Never the empty name, which would give every part the one file name
    // that no unique number tells apart: at least the first character stays.
    UTF16String name(std::move(text));
    const std::string utf8 = UTF8String(name).Str();
    if (utf8.size() <= room) {
        return name;
    }
    std::size_t firstCharacter = 1;
    while (firstCharacter < utf8.size() &&
           (static_cast<unsigned char>(utf8[firstCharacter]) & 0xC0) == 0x80) {
        ++firstCharacter;
    }
    return UTF16String(UTF8String(CutAtCharacterBoundary(utf8, std::max(room, firstCharacter))));
}

UTF8String PartObjPath(const UTF8String& outputPath, const UTF16String& uniquePartName) {
    const std::string& path = outputPath.Str();
    const std::size_t separator = path.find_last_of("/\\");
    const std::size_t fileNameStart = separator == std::string::npos ? 0 : separator + 1;
    // The suffix position counts from the file name, so its start is added back: /out/model.obj
    // gives 5 + 5 = 10.
    const std::size_t position = fileNameStart + PartSuffixPosition(path.substr(fileNameStart));
    return UTF8String(path.substr(0, position) + "_" + UTF8String(uniquePartName).Str() +
                      path.substr(position));
}

UTF16String TextureFolderCandidate(const UTF16String& outputPath, int number) {
    const std::wstring& text = outputPath.Str();
    const std::size_t nameStart = FileNameStart(outputPath);
    const std::size_t dot = text.rfind(L'.');
    // The dot's position is tested first so that the length passed to substr can't wrap. For
    // /out/...obj the stem would be "..", so the folder becomes /out/...obj_textures.
    const bool hasExtension = dot != std::wstring::npos && dot > nameStart &&
                              !NamesNoEntry(text.substr(nameStart, dot - nameStart));
    const std::wstring ending = (hasExtension ? std::wstring() : std::wstring(L"_textures")) +
                                (number == 0 ? std::wstring() : L"_" + std::to_wstring(number));
    const UTF16String stem(hasExtension ? text.substr(nameStart, dot - nameStart)
                                        : text.substr(nameStart));
    // The ending is plain ASCII, so its length in wide characters is also its length in bytes.
    const UTF16String name =
        CutUtf16(SanitizeDerivedFileName(stem), maxFileNameBytes - ending.size()) +
        UTF16String(ending);
    return UTF16String(text.substr(0, nameStart)) + name;
}

UTF16String NumberedImageName(const UTF16String& imageName, int number) {
    const UTF16String safeName = PlatformFileName(imageName);
    if (number == 0) {
        return safeName;
    }
    const std::wstring& name = safeName.Str();
    const std::size_t dot = name.rfind(L'.');
    const std::size_t stemLength = dot == std::wstring::npos || dot == 0 ? name.size() : dot;
    const UTF16String extension(name.substr(stemLength));
    const std::wstring numberText = L"_" + std::to_wstring(number);
    const std::size_t ending = Utf8Length(extension) + numberText.size();
    const std::size_t room = ending < maxFileNameBytes ? maxFileNameBytes - ending : 1;
    return CutUtf16(UTF16String(name.substr(0, stemLength)), room) + UTF16String(numberText) +
           extension;
}

std::string TemporaryFileName(const std::string& targetFileName, const std::string& randomHex) {
    const std::string suffix = temporaryMarker + randomHex;
    // With 16 digits the suffix takes 27 bytes, leaving 228 for the target's name.
    const std::size_t room =
        maxFileNameBytes > suffix.size() ? maxFileNameBytes - suffix.size() : 0;
    return CutAtCharacterBoundary(targetFileName, room) + suffix;
}

bool IsTemporaryFileName(const std::string& fileName) {
    const std::size_t markerLength = std::char_traits<char>::length(temporaryMarker);
    // Without this check the subtraction for the marker's position would wrap on a short name.
    // Exactly 27 bytes pass, so a bare suffix with no target name before it can match.
    if (fileName.size() < markerLength + temporaryDigits) {
        return false;
    }
    const std::size_t at = fileName.size() - temporaryDigits - markerLength;
    if (fileName.compare(at, markerLength, temporaryMarker) != 0) {
        return false;
    }
    return std::all_of(
        fileName.end() - static_cast<std::ptrdiff_t>(temporaryDigits), fileName.end(), [](char c) {
            return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        });
}

} // namespace Orvex

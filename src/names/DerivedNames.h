#pragma once

#include "UTF16String.h"

#include <cstddef>
#include <string>

namespace Orvex {

// The longest file name, in bytes of UTF-8, that every file system the
// plug-in writes to accepts (255 on Linux and macOS; Windows counts 255
// UTF-16 units, which never exceed the UTF-8 bytes).
constexpr std::size_t maxFileNameBytes = 255;

// What TemporaryFileName adds to a target's file name: ".orvex-tmp-" and 16
// hexadecimal digits.
constexpr std::size_t temporarySuffixBytes = 11 + 16;

// The longest prefix of text, at most maxBytes long, that ends at a UTF-8
// character boundary: no character is cut in two.
std::string CutAtCharacterBoundary(const std::string& text, std::size_t maxBytes);

// The name of the temporary file an OBJ or MTL file is written to before it
// takes its target's place: "<target file name>.orvex-tmp-<randomHex>", in
// the target's folder, so that whatever a killed run leaves shows whose it
// is. A target name too long for the suffix is cut at a character boundary
// first, so the temporary name stays within maxFileNameBytes.
std::string TemporaryFileName(const std::string& targetFileName, const std::string& randomHex);

// The text with ASCII letters in lower case, as the case-insensitive file
// systems of Windows and macOS compare names (they fold more than ASCII;
// names that differ in other letters only are still taken for different
// files).
std::wstring FoldAsciiCase(std::wstring text);

// The name an image's copy takes in the texture folder when number copies
// of other images have taken the names before it: the image's own name for
// 0, otherwise "_" and the number go before the extension (wood.png gives
// wood_1.png, wood_2.png; a leading '.' starts a hidden name, not an
// extension: .wood gives .wood_1).
UTF16String NumberedImageName(const UTF16String& imageName, int number);

} // namespace Orvex

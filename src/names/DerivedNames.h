#pragma once

#include "UTF16String.h"
#include "UTF8String.h"

#include <cstddef>
#include <string>

namespace Orvex {

// How every file and folder an export writes gets its name.
//
// The user gives one output path. Beside it, in the same folder, go:
// - the OBJ file at the output path itself (SingleFile, and the file's own
//   meshes), or one OBJ file per part (FilePerPart) whose name is the output
//   file's name with "_" and the part's unique name inserted before its first
//   ".obj" (PartObjPath);
// - beside each OBJ file its MTL library (MtlPath), the OBJ file's name with
//   ".mtl" for its extension;
// - the texture folder (TextureFolderCandidate), named after the output
//   file without its extension, and in it the image copies under their own
//   names or numbered variants (NumberedImageName);
// - while a file is written, its temporary file (TemporaryFileName).
//
// A name taken from the host (a part's, an image's) or from the output path
// reaches the lines of the files too ("mtllib", "map_Kd"), so it is made safe
// for both: control characters become "_" (ReplaceControlCharacters), a part
// name keeps no separator or character that Windows refuses, and a name never
// starts a path component of its own. Where a file name starts is decided by
// this platform's separators (FileNameStart): '/' everywhere, and '\' and a
// drive's ':' on Windows only; elsewhere '\' is a character of the name,
// which the names written into the files turn into "_", as readers of files
// authored on Windows take it for a separator (SanitizeDerivedFileName).
//
// Names are compared as Windows and macOS compare them, under Unicode simple
// case folding (FoldCase, in CaseFolding.h): within a consumer's life no two
// files it writes share a path (WrittenPaths). No derived name passes
// maxFileNameBytes: a part's or an image's name is cut at a UTF-8 character
// boundary before the suffix and the extension, with room left for the
// temporary file's suffix, and a part whose file names can't be made unique
// within the limit gets no file (the part's Consume throws FileException).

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

// The name with every control character (U+0000 to U+001F, U+007F and the C1
// controls U+0080 to U+009F, among them NEL, which some readers take for a
// line end) turned into "_". Group, material and file names go through this
// before they are made unique, so that a CR, LF or tab in a host's name can
// split neither an OBJ or MTL line nor a file name, and the names stay
// distinct as written.
UTF16String ReplaceControlCharacters(const UTF16String& name);

// The name of a file or folder that is named after the output file and
// written into the lines of the files (the MTL file, the texture folder):
// control characters become "_", and so does '\' outside Windows.
UTF16String SanitizeDerivedFileName(const UTF16String& name);

// The index at which the last component of path begins: just after the last
// separator this platform's file system recognises ('/' everywhere; '\' and
// the ':' of a drive as well on Windows), or 0 when there is none.
std::size_t FileNameStart(const UTF16String& path);
std::size_t FileNameStart(const std::string& path);

// True for a path component that names no entry of its own inside a folder:
// the empty name, "." and "..". Windows drops trailing dots, so every name made
// only of dots counts.
bool NamesNoEntry(const std::wstring& component);

// The MTL library's path for an OBJ path: the file name's extension replaced
// by ".mtl", or ".mtl" appended when the file name has none; a '.' in a
// folder name is never taken for the extension. An OBJ file whose extension
// already is ".mtl", in any case, keeps it and gets ".mtl" appended
// (scene.mtl gives scene.mtl.mtl): replacing it would name the OBJ file
// itself. The library's name is what the "mtllib" line gives, and that line
// separates libraries by spaces, so spaces become "_", as do the characters
// SanitizeDerivedFileName replaces. A name that would pass maxFileNameBytes is
// cut before ".mtl".
UTF8String MtlPath(const UTF8String& objPath);

// True when the OBJ path's file name and its MTL library's, as MtlPath names
// it before any cut, are both within maxFileNameBytes. Two part files whose
// names pass it would be told apart only by what a cut takes away.
bool FileNamesFitUncut(const UTF8String& objPath);

// The part of an MTL library's name that comes from the OBJ file's name: the
// name as given, with spaces and the characters SanitizeDerivedFileName
// replaces turned into "_".
UTF8String MtlNameStem(const UTF8String& objNameStem);

// A part's name as it goes into its file name: control characters, spaces,
// path separators and the characters Windows refuses in file names ('*', '?',
// '"', '<', '>', '|' and ':', which would even open an alternate data stream)
// become "_"; with no separator left, ".." is plain text in the file name and
// can't lead out of the output folder. An unnamed part is "unnamed". When the
// output file's name has no extension the part's name ends the file name, and
// its dots become "_" too, so that none becomes the file's extension. The
// name is cut at a character boundary so that the part's OBJ and MTL file
// names, with a number added to make the name unique and the temporary
// file's suffix, stay within maxFileNameBytes; an output file name too long
// to leave that room keeps the name's first character, never less.
UTF16String PartFileNamePart(const UTF8String& outputPath, const UTF16String& partName);

// The path of a part's OBJ file: "_" and the part's unique name inserted into
// the output path's file name before its first ".obj" (model.obj and Bracket
// give model_Bracket.obj), before its extension when it has no ".obj"
// (model.dat gives model_Bracket.dat), or at its end when it has none. The
// file name is searched from after the last '/' or '\' on every platform, so
// the suffix never lands in what a Windows path names as a folder
// (C:\my.objects\model.obj), even where '\' belongs to the file name.
UTF8String PartObjPath(const UTF8String& outputPath, const UTF16String& uniquePartName);

// Where PartObjPath inserts the part's suffix into the file name fileName.
std::size_t PartSuffixPosition(const std::string& fileName);

// The texture folder's path, the number-th of its sequence: the output path
// without its file name's extension (/out/model.obj gives /out/model) for 0,
// and that followed by "_" and the number after it (/out/model_1). Only the
// file name's last '.' cuts, and a leading '.' starts a hidden name rather
// than an extension. A file name without an extension, or whose cut would
// leave nothing but dots, gives the file name followed by "_textures"
// (/out/model gives /out/model_textures), so the folder always lies in the
// output's folder and is never the output path itself. The folder's name is
// sanitized (SanitizeDerivedFileName), as it reaches every map line.
UTF16String TextureFolderCandidate(const UTF16String& outputPath, int number);

// The name an image's copy takes in the texture folder when number copies
// of other images have taken the names before it: the image's own name for
// 0, otherwise "_" and the number go before the extension (wood.png gives
// wood_1.png; a leading '.' starts a hidden name, not an extension: .wood
// gives .wood_1). The image's own stem is cut to keep the name within
// maxFileNameBytes.
UTF16String NumberedImageName(const UTF16String& imageName, int number);

// The name of the temporary file an OBJ or MTL file is written to before it
// takes its target's place: "<target file name>.orvex-tmp-<randomHex>", in
// the target's folder, so that whatever a killed run leaves shows whose it
// is. A target name too long for the suffix is cut at a character boundary
// first, so the temporary name stays within maxFileNameBytes.
std::string TemporaryFileName(const std::string& targetFileName, const std::string& randomHex);

// True for a file name that TemporaryFileName may have given: one ending in
// ".orvex-tmp-" and 16 hexadecimal digits (of either case), what a killed
// run leaves behind.
bool IsTemporaryFileName(const std::string& fileName);

} // namespace Orvex

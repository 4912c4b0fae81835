#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace orvex_test {

// Independent checks of what an export wrote. Each gives the problems it
// finds as readable lines, none when the output is sound, so a test can
// EXPECT an empty list and a fuzz target can stop on a non-empty one.

// An OBJ file as other programs read it:
// - tinyobjloader loads it (with its MTL files from the same folder);
// - every line is whole: empty, or one OBJ statement the plug-in writes,
//   with no control character that a reader would take for a line end or
//   the end of the text;
// - the statistics comments after the last group, when present, count the
//   v, vt, vn and g lines of the file.
// With referencesFromValidData (the host gave only indices inside its
// meshes), every face reference must also name an existing v, vt or vn line.
// Without it, a face reference may be 0 (a host index of -1 in a file's
// first group), which tinyobjloader refuses to read; that refusal alone is
// no problem then.
// Anything but a regular file is a problem itself, and is not read.
std::vector<std::string> CheckObjFile(const std::filesystem::path& path,
                                      bool referencesFromValidData);

// An MTL file: every line whole (as above, for MTL statements), every
// material defined once, and every map_Ka, map_Kd and map_Ks path naming a
// regular file, relative to the MTL file's folder, that lies inside that
// folder.
std::vector<std::string> CheckMtlFile(const std::filesystem::path& path);

// Every OBJ and MTL file directly in folder, known by its header line,
// checked as above.
std::vector<std::string> CheckOutputFolder(const std::filesystem::path& folder,
                                           bool referencesFromValidData);

// Every entry under root, at any depth, that is neither inside one of the
// allowed folders nor a folder on the way to one; symbolic links are not
// followed.
std::vector<std::string> EntriesOutside(const std::filesystem::path& root,
                                        const std::vector<std::filesystem::path>& allowed);

// The names in folder as UTF-8, sorted; empty when there is no such folder.
std::vector<std::string> FolderEntries(const std::filesystem::path& folder);

// The names in folder of the temporary files an export writes before they
// replace their targets (".orvex-tmp-" in the name); none once it is done.
std::vector<std::string> TemporaryFiles(const std::filesystem::path& folder);

// The lines of a regular file (none for anything else, such as a link to a
// device); a last line without its line end is kept too.
std::vector<std::string> Lines(const std::filesystem::path& path);

// The first line of a regular file, without its line end, read alone; empty
// for anything else, as for Lines.
std::string FirstLine(const std::filesystem::path& path);

} // namespace orvex_test

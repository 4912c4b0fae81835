#pragma once

#include <boost/filesystem/path.hpp>

#include <string>

namespace orvex_export {

// Writes text to target under a temporary name beside it and renames it over
// target, so that an earlier file is replaced only by a whole one, with its
// permissions kept; through a symbolic link, the file it leads to is
// replaced and the link stays. A named pipe or a character device (or a link
// to one: /dev/stdout) is written in place. Throws OutputError "cannot write
// the <what> '<path>': <reason>".
void WriteWholeFile(const boost::filesystem::path& target, const std::string& text,
                    const std::string& what);

// As WriteWholeFile, for a file whose name the program derives itself (a
// model's report beside its OBJ file, the batch's records): nothing but a
// regular file there is replaced, and never through a link, so that a link,
// a named pipe or a device planted at that name can't make the program
// write elsewhere or wait for ever. Throws OutputError "cannot write the
// <what> '<path>': it is a symbolic link" (or "it is not a regular file").
void WriteDerivedFile(const boost::filesystem::path& target, const std::string& text,
                      const std::string& what);

// Why the program can't write a file of its own naming at target, or
// nothing: anything there but a regular file (a link, a folder, a named
// pipe, a device). "it is a symbolic link", "it is a folder", "it is not a
// regular file".
std::string DerivedTargetRefusal(const boost::filesystem::path& target);

} // namespace orvex_export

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

} // namespace orvex_export

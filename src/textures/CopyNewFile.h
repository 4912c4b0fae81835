#pragma once

#include <boost/filesystem/path.hpp>

namespace Orvex {

// Copies the regular file from (following a symbolic link) to the new file
// to, and never over an existing entry: when to exists, throws
// boost::filesystem::filesystem_error and leaves it as it is.
//
// Boost's copy_file hands the data to the kernel's copy_file_range, which
// refuses some copies (between two file systems, or where the file system
// does not support it), and Boost 1.74 then gives up and leaves an empty
// destination behind. Such a copy is made again here by reading and writing
// blocks, into a file created anew in place of the one that attempt left, so
// that an entry put at the name meanwhile is never written through. Any other
// failure removes what the attempt left, so the folder never holds a
// cut-short image, and throws filesystem_error with the reason.
void CopyNewFile(const boost::filesystem::path& from, const boost::filesystem::path& to);

} // namespace Orvex

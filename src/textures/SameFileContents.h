#pragma once

#include <boost/filesystem/path.hpp>

namespace Orvex {

// True when both regular files hold the same bytes. The files are compared a
// block at a time, so images of any size cost two small buffers. A file that
// can't be opened or read counts as different: the caller then makes a copy of
// its own rather than rely on one it could not check. Throws
// boost::filesystem::filesystem_error when a file's size can't be read.
bool SameFileContents(const boost::filesystem::path& first, const boost::filesystem::path& second);

} // namespace Orvex

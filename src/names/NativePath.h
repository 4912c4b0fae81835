#pragma once

#include "UTF16String.h"
#include "UTF8String.h"

#include <boost/filesystem/path.hpp>

#include <filesystem>

namespace Orvex {

// The Boost.Filesystem path for the host's wide text. On POSIX it is built
// from UTF-8 bytes, which Boost passes to the system unchanged, so no
// conversion through the process locale takes place and non-ASCII names work
// in the "C" locale too. On Windows it is the wide text itself.
boost::filesystem::path NativePath(const UTF16String& text);

// The host's UTF-8 text for a path NativePath made, as FilePtr opens it.
UTF8String HostPathText(const boost::filesystem::path& path);

// The same path for the standard file streams, which open it by its native
// name on every platform. Boost's own streams open a narrow name under
// libstdc++ on Windows (MinGW-w64), converted through the ANSI code page and
// Boost's locale, so CJK names fail on a Western system and every non-ASCII
// name in the "C" locale.
std::filesystem::path StreamPath(const boost::filesystem::path& path);

} // namespace Orvex

#pragma once

#include <boost/filesystem/path.hpp>

#include <string>

namespace orvex_export {

// Paths cross this program as UTF-8 text. Boost paths are native: narrow
// UTF-8 on POSIX, wide on Windows, so the conversion is explicit here and
// non-ASCII names survive on both.
boost::filesystem::path PathFromUtf8(const std::string& text);
std::string Utf8FromPath(const boost::filesystem::path& path);

} // namespace orvex_export

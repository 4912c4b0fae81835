#pragma once

#include <boost/filesystem/path.hpp>

#include <filesystem>
#include <string>

namespace orvex_export {

// Paths cross this program as UTF-8 text. Boost paths are native: narrow
// UTF-8 on POSIX, wide on Windows, so the conversion is explicit here and
// non-ASCII names survive on both.
boost::filesystem::path PathFromUtf8(const std::string& text);
std::string Utf8FromPath(const boost::filesystem::path& path);

// Whether the path is Unicode text on this platform (UTF-8 bytes on POSIX,
// UTF-16 without a lone surrogate on Windows), so that its UTF-8 form names
// the same file and passes through the host's Unicode strings unchanged;
// malformed bytes would become U+FFFD there, naming another file or none.
bool IsUnicodePath(const boost::filesystem::path& path);

// The same file as a standard path, for std::ifstream and std::ofstream:
// boost::filesystem's streams open a path on MinGW by its ANSI text, which
// loses every character outside the code page; the standard ones take the
// wide name.
std::filesystem::path StreamPath(const boost::filesystem::path& path);

// A URI's path as a file name (glTF's URIs are percent-encoded): "%XX"
// becomes the byte XX, and a '%' without two hex digits stays as it is.
// Empty when the result is no UTF-8 file name (malformed bytes, or a NUL).
std::string PercentDecoded(const std::string& text);

} // namespace orvex_export

/*
 * Converts paths between the host's text, Boost.Filesystem and the standard library through the
 * platform's native form: wide text on Windows, UTF-8 bytes elsewhere.
 */
#include "names/NativePath.h"

namespace Orvex {

boost::filesystem::path NativePath(const UTF16String& text) {
#if defined(_WIN32)
    return boost::filesystem::path(text.Str());
#else
    return boost::filesystem::path(UTF8String(text).Str());
#endif
}

UTF8String HostPathText(const boost::filesystem::path& path) {
#if defined(_WIN32)
    return UTF8String(UTF16String(path.native()));
#else
    return UTF8String(path.native());
#endif
}

std::filesystem::path StreamPath(const boost::filesystem::path& path) {
    return std::filesystem::path(path.native());
}

} // namespace Orvex

#include "PathText.h"

#include "Terminal.h"
#include "UnicodeConversion.h"

namespace orvex_export {

boost::filesystem::path PathFromUtf8(const std::string& text) {
#if defined(_WIN32)
    return boost::filesystem::path(Orvex::WideFromUtf8(text));
#else
    return boost::filesystem::path(text);
#endif
}

std::string Utf8FromPath(const boost::filesystem::path& path) {
#if defined(_WIN32)
    return Orvex::Utf8FromWide(path.wstring());
#else
    return path.string();
#endif
}

bool IsUnicodePath(const boost::filesystem::path& path) {
#if defined(_WIN32)
    // The conversions replace what is malformed by U+FFFD, so only
    // well-formed text comes back as it was.
    return Orvex::WideFromUtf8(Orvex::Utf8FromWide(path.native())) == path.native();
#else
    return IsUtf8(path.native());
#endif
}

} // namespace orvex_export

#include "PathText.h"

#if defined(_WIN32)
#include "UnicodeConversion.h"
#endif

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

} // namespace orvex_export

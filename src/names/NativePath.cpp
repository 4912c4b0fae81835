#include "names/NativePath.h"

#include "UTF8String.h"

namespace Orvex {

boost::filesystem::path NativePath(const UTF16String& text) {
#if defined(_WIN32)
    return boost::filesystem::path(text.Str());
#else
    return boost::filesystem::path(UTF8String(text).Str());
#endif
}

std::filesystem::path StreamPath(const boost::filesystem::path& path) {
    return std::filesystem::path(path.native());
}

} // namespace Orvex

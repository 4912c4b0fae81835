#include "writer/LineFormatter.h"

#include <algorithm>

namespace Orvex {

LineFormatter& LineFormatter::LongText(std::string_view text) {
    while (!text.empty()) {
        Reserve(1);
        const std::size_t piece = std::min(text.size(), bufferSize - length_);
        std::memcpy(buffer_ + length_, text.data(), piece);
        length_ += piece;
        text.remove_prefix(piece);
    }
    return *this;
}

void LineFormatter::HandOver() {
    // A short write sets the stream's error flag, which the file's Close
    // reports; there is nothing to gain from testing every line. Only this
    // writer uses the stream while it writes, so the C library's lock on
    // every call buys nothing and is skipped where it can be. msvcrt.dll,
    // which MinGW-w64 links, has no _fwrite_nolock: CI's Windows build takes
    // the plain fwrite, and only an MSVC build the unlocked call.
#if defined(__GLIBC__)
    fwrite_unlocked(buffer_, 1, length_, file_);
#elif defined(_MSC_VER)
    _fwrite_nolock(buffer_, 1, length_, file_);
#else
    std::fwrite(buffer_, 1, length_, file_);
#endif
    length_ = 0;
}

} // namespace Orvex

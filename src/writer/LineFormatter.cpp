#include "writer/LineFormatter.h"

#include <algorithm>

namespace Orvex {

LineFormatter& LineFormatter::LongText(std::string_view text) {
    if (memory_ != nullptr) {
        Reserve(text.size());
        std::memcpy(buffer_ + length_, text.data(), text.size());
        length_ += text.size();
        return *this;
    }
    while (!text.empty()) {
        Reserve(1);
        const std::size_t piece = std::min(text.size(), capacity_ - length_);
        std::memcpy(buffer_ + length_, text.data(), piece);
        length_ += piece;
        text.remove_prefix(piece);
    }
    return *this;
}

namespace {

// A short write sets the stream's error flag, which the file's Close reports;
// there is nothing to gain from testing every line. Only one writer uses the
// stream while it writes, so the C library's lock on every call buys nothing
// and is skipped where it can be. msvcrt.dll, which MinGW-w64 links, has no
// _fwrite_nolock: CI's Windows build takes the plain fwrite, and only an MSVC
// build the unlocked call.
void PutBytes(const char* bytes, std::size_t count, FILE* file) {
#if defined(__GLIBC__)
    fwrite_unlocked(bytes, 1, count, file);
#elif defined(_MSC_VER)
    _fwrite_nolock(bytes, 1, count, file);
#else
    std::fwrite(bytes, 1, count, file);
#endif
}

} // namespace

void LineFormatter::WriteLines(std::string_view lines) {
    if (lines.size() > capacity_ - length_ && memory_ == nullptr) {
        HandOver();
        PutBytes(lines.data(), lines.size(), file_);
        return;
    }
    Text(lines);
}

void LineFormatter::MakeRoom(std::size_t needed) {
    if (memory_ == nullptr) {
        HandOver();
        return;
    }
    const std::size_t grown = std::max({2 * capacity_, length_ + needed, bufferSize});
    std::unique_ptr<char[]> larger(new char[grown]);
    if (length_ != 0) {
        std::memcpy(larger.get(), buffer_, length_);
    }
    memory_->bytes = std::move(larger);
    memory_->capacity = grown;
    buffer_ = memory_->bytes.get();
    capacity_ = grown;
}

void LineFormatter::HandOver() {
    PutBytes(buffer_, length_, file_);
    length_ = 0;
}

} // namespace Orvex

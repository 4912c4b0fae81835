#include "writer/LineFormatter.h"

#include <algorithm>
#include <cerrno>

namespace Orvex {

namespace {

// Only one writer uses the stream while it writes, so the C library's lock on every call buys
// nothing and is skipped where it can be. msvcrt.dll, which MinGW-w64 links, has no _fwrite_nolock:
// CI's Windows build takes the plain fwrite, and only an MSVC build the unlocked call.
std::size_t PutBytes(const char* bytes, std::size_t count, FILE* file) {
#if defined(__GLIBC__)
    return fwrite_unlocked(bytes, 1, count, file);
#elif defined(_MSC_VER)
    return _fwrite_nolock(bytes, 1, count, file);
#else
    return std::fwrite(bytes, 1, count, file);
#endif
}

} // namespace

void LineFormatter::Put(const char* bytes, std::size_t count) {
    if (PutBytes(bytes, count, file_) != count && writeError_ == 0) {
        writeError_ = errno != 0 ? errno : EIO;
    }
}

LineFormatter& LineFormatter::LongText(std::string_view text) {
    if (memory_ != nullptr) {
        Reserve(text.size());
        std::memcpy(buffer_ + length_, text.data(), text.size());
        length_ += text.size();
        return *this;
    }
    // The buffer topped up to a whole piece, the text's whole pieces from
    // where they are, and the rest into the empty buffer.
    const std::size_t topUp = capacity_ - length_;
    std::memcpy(buffer_ + length_, text.data(), topUp);
    length_ += topUp;
    text.remove_prefix(topUp);
    HandOver();
    while (text.size() >= capacity_) {
        Put(text.data(), capacity_);
        text.remove_prefix(capacity_);
    }
    std::memcpy(buffer_, text.data(), text.size());
    length_ = text.size();
    return *this;
}

void LineFormatter::WriteLines(std::string_view lines) {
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
    Put(buffer_, length_);
    length_ = 0;
}

} // namespace Orvex

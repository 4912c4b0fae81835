#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace Assimp {
class IOStream;
}

namespace orvex_export {

// A file read front to back in pieces of a mebibyte, through a stream of the
// confined file system, for the direct readers: they parse what Data() holds
// and ask for more with Ensure. Each piece read reports the fraction of the
// file read so far, which is where a reader that must stop throws.
class ChunkedFile {
public:
    static constexpr std::size_t capacity = std::size_t{1} << 20;

    ChunkedFile(Assimp::IOStream& stream, std::function<void(float)> progress);

    // Whether count bytes (at most capacity) are there at Data(); false when
    // the file ends first.
    bool Ensure(std::size_t count);
    const char* Data() const { return buffer_.data() + position_; }
    std::size_t Available() const { return end_ - position_; }
    void Skip(std::size_t count) { position_ += count; }
    // The next line, without its '\n'; false when no whole line is left or
    // the line is longer than capacity.
    bool NextLine(const char*& begin, const char*& end);
    std::uint64_t FileSize() const { return fileSize_; }
    // Bytes of the file not yet taken.
    std::uint64_t Remaining() const { return fileSize_ - consumedBefore_ - position_; }
    // Whether nothing is left to read.
    bool AtEnd();

private:
    void Refill();

    Assimp::IOStream& stream_;
    std::function<void(float)> progress_;
    std::uint64_t fileSize_;
    std::uint64_t read_ = 0;
    // File bytes that went before buffer_[0].
    std::uint64_t consumedBefore_ = 0;
    std::vector<char> buffer_;
    std::size_t position_ = 0;
    std::size_t end_ = 0;
};

} // namespace orvex_export

#include "import/ChunkedFile.h"

#include <assimp/IOStream.hpp>

#include <cstring>

namespace orvex_export {

ChunkedFile::ChunkedFile(Assimp::IOStream& stream, std::function<void(float)> progress)
    : stream_(stream), progress_(std::move(progress)), fileSize_(stream.FileSize()),
      buffer_(capacity) {}

void ChunkedFile::Refill() {
    if (position_ > 0) {
        std::memmove(buffer_.data(), buffer_.data() + position_, end_ - position_);
        consumedBefore_ += position_;
        end_ -= position_;
        position_ = 0;
    }
    const std::size_t got = stream_.Read(buffer_.data() + end_, 1, capacity - end_);
    end_ += got;
    read_ += got;
    if (progress_) {
        progress_(fileSize_ == 0 ? 1.0f
                                 : static_cast<float>(static_cast<double>(read_) /
                                                      static_cast<double>(fileSize_)));
    }
    if (got == 0) {
        // Taken as the end, whatever the size said.
        fileSize_ = consumedBefore_ + end_;
    }
}

bool ChunkedFile::Ensure(std::size_t count) {
    while (Available() < count) {
        const std::size_t before = Available();
        if (count > capacity || consumedBefore_ + end_ >= fileSize_) {
            return false;
        }
        Refill();
        if (Available() == before) {
            return false;
        }
    }
    return true;
}

bool ChunkedFile::AtEnd() {
    return !Ensure(1);
}

bool ChunkedFile::NextLine(const char*& begin, const char*& end) {
    std::size_t searched = 0;
    for (;;) {
        const char* start = Data();
        const void* found = std::memchr(start + searched, '\n', Available() - searched);
        if (found != nullptr) {
            begin = start;
            end = static_cast<const char*>(found);
            position_ += static_cast<std::size_t>(end - begin) + 1;
            return true;
        }
        searched = Available();
        if (!Ensure(searched + 1)) {
            return false;
        }
    }
}

} // namespace orvex_export

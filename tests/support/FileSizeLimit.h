#pragma once

#include <cstdint>

namespace orvex_test {

// While it lives, no file of this process can grow past bytes: a write
// beyond fails with EFBIG, as a full disk fails one with ENOSPC, and the
// signal the system would send for it is ignored. Ends with the earlier limit
// and signal disposition. Where the system has no such limit, Active() is
// false and nothing changes.
class FileSizeLimit {
public:
    explicit FileSizeLimit(std::uint64_t bytes);
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    ~FileSizeLimit();

    bool Active() const { return active_; }

private:
    bool active_ = false;
    std::uint64_t earlierLimit_ = 0;
    void (*earlierHandler_)(int) = nullptr;
};

} // namespace orvex_test

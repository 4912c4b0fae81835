#pragma once

#include <assimp/IOStream.hpp>

#include <atomic>
#include <cstdint>
#include <memory>

namespace orvex_export {

// A stream that adds every byte read through it to a counter, which another
// thread may read at any time: how far an import that reports no steps of
// its own has come.
class CountingStream : public Assimp::IOStream {
public:
    CountingStream(std::unique_ptr<Assimp::IOStream> stream, std::atomic<std::uint64_t>& bytesRead)
        : stream_(std::move(stream)), bytesRead_(bytesRead) {}

    size_t Read(void* buffer, size_t size, size_t count) override {
        const size_t read = stream_->Read(buffer, size, count);
        bytesRead_.fetch_add(static_cast<std::uint64_t>(read) * size, std::memory_order_relaxed);
        return read;
    }
    size_t Write(const void* buffer, size_t size, size_t count) override {
        return stream_->Write(buffer, size, count);
    }
    aiReturn Seek(size_t offset, aiOrigin origin) override { return stream_->Seek(offset, origin); }
    size_t Tell() const override { return stream_->Tell(); }
    size_t FileSize() const override { return stream_->FileSize(); }
    void Flush() override { stream_->Flush(); }

private:
    std::unique_ptr<Assimp::IOStream> stream_;
    std::atomic<std::uint64_t>& bytesRead_;
};

} // namespace orvex_export

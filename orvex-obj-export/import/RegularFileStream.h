#pragma once

#include <assimp/IOStream.hpp>
#include <boost/filesystem/path.hpp>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

namespace orvex_export {

// A file open for reading that is known to be a regular file: it is opened
// without blocking and without following a link at its last component, and
// checked once open, so that a FIFO, a device or a /proc entry put in its
// place after an earlier check can neither hang the open nor be read. The
// program's platform shim for opening what a model names.
class RegularFileStream : public Assimp::IOStream {
public:
    // Null, with the reason in `refusal` (such as "it is not a regular
    // file"), when the file can't be opened or is none.
    static std::unique_ptr<RegularFileStream> Open(const boost::filesystem::path& file,
                                                   std::string& refusal);

    RegularFileStream(const RegularFileStream&) = delete;
    RegularFileStream& operator=(const RegularFileStream&) = delete;
    ~RegularFileStream() override;

    size_t Read(void* buffer, size_t size, size_t count) override;
    // Read only: writes nothing.
    size_t Write(const void* buffer, size_t size, size_t count) override;
    aiReturn Seek(size_t offset, aiOrigin origin) override;
    size_t Tell() const override;
    // The size when the file was opened.
    size_t FileSize() const override;
    void Flush() override;

private:
    RegularFileStream(std::FILE* file, std::uint64_t size) : file_(file), size_(size) {}

    std::FILE* file_;
    std::uint64_t size_;
};

} // namespace orvex_export

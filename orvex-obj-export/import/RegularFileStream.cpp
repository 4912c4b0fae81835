#include "import/RegularFileStream.h"

#include <cerrno>
#include <system_error>

#if defined(_WIN32)
#include <sys/stat.h>
#include <sys/types.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif
#if defined(__linux__)
#include <sys/vfs.h>
#endif

namespace orvex_export {

namespace {

std::string ErrorText(int error) {
    return std::generic_category().message(error);
}

#if defined(__linux__)
// Their entries look like regular files of size 0 and can be made to block
// or to read without end.
bool OnProcOrSys(int descriptor) {
    constexpr long procMagic = 0x9fa0;
    constexpr long sysMagic = 0x62656572;
    struct statfs system;
    return fstatfs(descriptor, &system) == 0 && (static_cast<long>(system.f_type) == procMagic ||
                                                 static_cast<long>(system.f_type) == sysMagic);
}
#endif

} // namespace

std::unique_ptr<RegularFileStream> RegularFileStream::Open(const boost::filesystem::path& file,
                                                           std::string& refusal) {
#if defined(_WIN32)
    std::FILE* stream = _wfopen(file.c_str(), L"rb");
    if (stream == nullptr) {
        refusal = ErrorText(errno);
        return nullptr;
    }
    struct _stat64 status;
    if (_fstat64(_fileno(stream), &status) != 0 || (status.st_mode & _S_IFMT) != _S_IFREG) {
        std::fclose(stream);
        refusal = "it is not a regular file";
        return nullptr;
    }
    return std::unique_ptr<RegularFileStream>(
        new RegularFileStream(stream, static_cast<std::uint64_t>(status.st_size)));
#else
    // O_NONBLOCK: opening a FIFO for reading would wait for a writer.
    const int descriptor =
        ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0) {
        refusal = errno == ELOOP ? "it is a symbolic link" : ErrorText(errno);
        return nullptr;
    }
    struct stat status;
    bool regular = fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode);
#if defined(__linux__)
    regular = regular && !OnProcOrSys(descriptor);
#endif
    const int flags = regular ? fcntl(descriptor, F_GETFL) : -1;
    std::FILE* stream = nullptr;
    if (flags >= 0 && fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) == 0) {
        stream = fdopen(descriptor, "rb");
    }
    if (stream == nullptr) {
        refusal = regular ? ErrorText(errno) : "it is not a regular file";
        close(descriptor);
        return nullptr;
    }
    return std::unique_ptr<RegularFileStream>(
        new RegularFileStream(stream, static_cast<std::uint64_t>(status.st_size)));
#endif
}

RegularFileStream::~RegularFileStream() {
    std::fclose(file_);
}

size_t RegularFileStream::Read(void* buffer, size_t size, size_t count) {
    return size == 0 || count == 0 ? 0 : std::fread(buffer, size, count, file_);
}

size_t RegularFileStream::Write(const void*, size_t, size_t) {
    return 0;
}

aiReturn RegularFileStream::Seek(size_t offset, aiOrigin origin) {
    const int whence = origin == aiOrigin_SET   ? SEEK_SET
                       : origin == aiOrigin_CUR ? SEEK_CUR
                                                : SEEK_END;
#if defined(_WIN32)
    const int result = _fseeki64(file_, static_cast<__int64>(offset), whence);
#else
    const int result = fseeko(file_, static_cast<off_t>(offset), whence);
#endif
    return result == 0 ? aiReturn_SUCCESS : aiReturn_FAILURE;
}

size_t RegularFileStream::Tell() const {
#if defined(_WIN32)
    const __int64 position = _ftelli64(file_);
#else
    const off_t position = ftello(file_);
#endif
    return position < 0 ? 0 : static_cast<size_t>(position);
}

size_t RegularFileStream::FileSize() const {
    return static_cast<size_t>(size_);
}

void RegularFileStream::Flush() {}

} // namespace orvex_export

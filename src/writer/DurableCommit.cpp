#include "writer/DurableCommit.h"

#include <boost/filesystem/operations.hpp>

#include <cerrno>

#if defined(_WIN32)
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace Orvex {

namespace {

#if !defined(_WIN32)
// A file system that can't sync what it holds (some FUSE and network file
// systems) gives one of these; there is nothing more to wait for there.
bool OffersNoSync(int error) {
    return error == EINVAL || error == ENOTSUP || error == EOPNOTSUPP;
}

int SyncDescriptor(int descriptor) {
#if defined(__APPLE__)
    if (::fcntl(descriptor, F_FULLFSYNC) == 0) {
        return 0;
    }
#endif
    if (::fsync(descriptor) == 0 || OffersNoSync(errno)) {
        return 0;
    }
    return errno;
}
#endif

} // namespace

int SyncFileToDisk(std::FILE* file) {
    errno = 0;
    if (std::fflush(file) != 0) {
        return errno != 0 ? errno : EIO;
    }
#if defined(_WIN32)
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
    if (handle == INVALID_HANDLE_VALUE || FlushFileBuffers(handle) == 0) {
        return GetLastError() == ERROR_INVALID_FUNCTION ? 0 : EIO;
    }
    return 0;
#else
    return SyncDescriptor(::fileno(file));
#endif
}

boost::system::error_code RenameOverTarget(const boost::filesystem::path& from,
                                           const boost::filesystem::path& to) {
#if defined(_WIN32)
    if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) ==
        0) {
        return boost::system::error_code(static_cast<int>(GetLastError()),
                                         boost::system::system_category());
    }
    return {};
#else
    boost::system::error_code error;
    boost::filesystem::rename(from, to, error);
    return error;
#endif
}

int SyncFolderToDisk(const boost::filesystem::path& folder) {
#if defined(_WIN32)
    (void)folder;
    return 0;
#else
    const boost::filesystem::path opened = folder.empty() ? boost::filesystem::path(".") : folder;
    const int descriptor = ::open(opened.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) {
        return 0;
    }
    const int error = SyncDescriptor(descriptor);
    ::close(descriptor);
    return error;
#endif
}

} // namespace Orvex

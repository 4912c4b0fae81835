#include "FilePtr.h"

#include <cerrno>
#include <fcntl.h>

#if defined(_WIN32)
#include "UTF16String.h"
#include <cstdio>
#include <io.h>
#include <sys/stat.h>
#else
#include <unistd.h>
#endif

namespace Orvex {

namespace {

// Creates path for writing in binary, failing when any entry (a symbolic link
// included) is there already. Done with the system's exclusive open rather
// than fopen's "x", which not every C runtime honours (MinGW's msvcrt takes
// "wx" for "w" and would truncate what is there).
FILE* OpenNewFile(const UTF8String& path) {
#if defined(_WIN32)
    const int descriptor = _wopen(UTF16String(path).Value(),
                                  _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
    if (descriptor < 0) {
        return nullptr;
    }
    FILE* const file = _fdopen(descriptor, "wb");
    if (file == nullptr) {
        const int error = errno;
        _close(descriptor);
        errno = error;
    }
    return file;
#else
    const int descriptor = ::open(path.Value(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (descriptor < 0) {
        return nullptr;
    }
    FILE* const file = ::fdopen(descriptor, "w");
    if (file == nullptr) {
        const int error = errno;
        ::close(descriptor);
        errno = error;
    }
    return file;
#endif
}

} // namespace

FilePtr::FilePtr(const UTF8String& path, const UTF8String& mode) {
    // A stream that also reads ("r+", "w+", "a+") keeps stdio's buffer, which
    // small reads need.
    const bool onlyWrites = mode.Str().find_first_of("wa") != std::string::npos &&
                            mode.Str().find('+') == std::string::npos;
    errno = 0;
    if (mode.Str().find('x') != std::string::npos) {
        file_ = OpenNewFile(path);
    } else {
#if defined(_WIN32)
        // Text mode would turn every "\n" into "\r\n"; files are byte-exact, with
        // "\n" line ends, on every platform.
        UTF8String binaryMode = mode;
        if (mode.Str().find('b') == std::string::npos) {
            binaryMode += "b";
        }
        file_ = _wfopen(UTF16String(path).Value(), UTF16String(binaryMode).Value());
#else
        file_ = std::fopen(path.Value(), mode.Value());
#endif
    }
    if (file_ == nullptr) {
        openError_ = errno != 0 ? errno : EIO;
        return;
    }
    if (onlyWrites) {
        // Before any other operation on the stream, as setvbuf requires.
        std::setvbuf(file_, nullptr, _IONBF, 0);
    }
}

FilePtr::~FilePtr() {
    if (file_ != nullptr) {
        std::fclose(file_);
    }
}

bool FilePtr::Close() {
    if (file_ == nullptr) {
        return false;
    }
    const bool streamOk = std::ferror(file_) == 0;
    const bool flushOk = std::fflush(file_) == 0;
    const bool closeOk = std::fclose(file_) == 0;
    file_ = nullptr;
    return streamOk && flushOk && closeOk;
}

} // namespace Orvex

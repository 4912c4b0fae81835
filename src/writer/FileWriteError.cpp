#include "writer/FileWriteError.h"

#include <cerrno>
#include <system_error>

namespace Orvex {

FileException FileWriteError(const UTF8String& path, int errorNumber) {
    FileException error;
    error.SetErrorCode(FileErrorCannotWrite);
    error.SetReporter(ComponentRoleConsumer);
    error.SetFileName(UTF16String(path));
    error.SetDescription(UTF8String(std::generic_category().message(errorNumber)));
    return error;
}

void CloseWrittenFile(FilePtr& file, const UTF8String& path) {
    errno = 0;
    if (!file.Close()) {
        // A failed write may have happened long before the close; when the
        // close itself leaves no reason, the generic I/O error stands in.
        throw FileWriteError(path, errno != 0 ? errno : EIO);
    }
}

} // namespace Orvex

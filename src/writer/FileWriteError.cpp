/*
 * Builds the exception for a failed write; the errno overload delegates to the one taking a
 * reason.
 */
#include "writer/FileWriteError.h"

#include <system_error>

namespace Orvex {

FileException FileWriteError(const UTF8String& path, int errorNumber) {
    // The generic category reads errno values on every platform; the system category would expect
    // native codes on Windows.
    return FileWriteError(path, UTF8String(std::generic_category().message(errorNumber)));
}

FileException FileWriteError(const UTF8String& path, const UTF8String& reason) {
    FileException error;
    error.SetErrorCode(FileErrorCannotWrite);
    error.SetReporter(ComponentRoleConsumer);
    error.SetFileName(UTF16String(path));
    error.SetDescription(reason);
    return error;
}

} // namespace Orvex

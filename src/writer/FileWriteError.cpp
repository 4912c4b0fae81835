#include "writer/FileWriteError.h"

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

} // namespace Orvex

#pragma once

#include "FileException.h"
#include "FilePtr.h"
#include "UTF8String.h"

namespace Orvex {

// The FileException for an OBJ or MTL file that could not be opened or
// written: error code FileErrorCannotWrite, reported by the consumer, with the
// path and, as its description, the system's text for errorNumber (an errno
// value).
FileException FileWriteError(const UTF8String& path, int errorNumber);

// Flushes and closes a file that was written, and throws FileWriteError when
// any write to it, the flush or the close failed.
void CloseWrittenFile(FilePtr& file, const UTF8String& path);

} // namespace Orvex

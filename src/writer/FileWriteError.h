#pragma once

#include "FileException.h"
#include "UTF8String.h"

namespace Orvex {

// The FileException for an OBJ or MTL file that could not be opened or
// written: error code FileErrorCannotWrite, reported by the consumer, with the
// path and, as its description, the system's text for errorNumber (an errno
// value).
FileException FileWriteError(const UTF8String& path, int errorNumber);
// The same with a reason of the plug-in's own as the description.
FileException FileWriteError(const UTF8String& path, const UTF8String& reason);

} // namespace Orvex

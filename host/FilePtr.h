#pragma once

#include "OrvexApiExport.h"

#include "UTF8String.h"

#include <cstdio>

namespace Orvex {

// An open C stdio stream that closes itself. The path is UTF-8 (opened through
// the wide API on Windows); the mode is a C stdio mode such as "w", always
// opened in binary so that "\n" stays one byte on Windows too. A mode with
// 'x' ("wx") creates a new file for writing and fails with EEXIST when any
// entry, a symbolic link included, has the name already, on every C runtime.
// A stream opened only for writing has no stdio buffer: every fwrite reaches
// the system as it is given, so callers gather their own pieces of a size
// that suits the system (the OBJ and MTL writers 256 KiB, the texture copy
// its 64 KiB blocks) instead of a second buffer cutting them up again.
class ORVEX_API FilePtr {
public:
    FilePtr(const UTF8String& path, const UTF8String& mode);
    FilePtr(const FilePtr&) = delete;
    FilePtr& operator=(const FilePtr&) = delete;
    // Closes the stream if Close() was not called; errors are lost then.
    ~FilePtr();

    // Null when the open failed.
    operator FILE*() const { return file_; }
    // The errno of a failed open, 0 otherwise.
    int OpenError() const { return openError_; }
    // Flushes and closes the stream; false when the stream had an error, or
    // the flush or the close failed. Afterwards the conversion gives null.
    bool Close();

private:
    FILE* file_ = nullptr;
    int openError_ = 0;
};

} // namespace Orvex

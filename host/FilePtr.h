#pragma once

#include "OrvexApiExport.h"

#include "UTF8String.h"

#include <cstdio>
#include <memory>

namespace Orvex {

// An open C stdio stream that closes itself. The path is UTF-8 (opened through
// the wide API on Windows); the mode is a C stdio mode such as "w", always
// opened in binary so that "\n" stays one byte on Windows too. A mode with
// 'x' ("wx") creates a new file for writing and fails with EEXIST when any
// entry, a symbolic link included, has the name already, on every C runtime.
// A stream opened for writing gets a large buffer, so callers may hand it many
// small writes cheaply.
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
    std::unique_ptr<char[]> buffer_;
};

} // namespace Orvex

#pragma once

#include "FilePtr.h"
#include "UTF8String.h"

#include <boost/filesystem/path.hpp>

#include <cstdio>
#include <optional>

namespace Orvex {

// An OBJ or MTL file that takes the place of whatever is at its path only
// once it is complete. It is written to a new temporary file in the same
// folder (TemporaryFileName), and Commit renames that over the path; until
// then, and after any failure, what was at the path stays as it was, and the
// temporary file is removed. A symbolic link at the path is replaced by the
// file, never written through; two writers of one path each leave a whole
// file, the last one to commit winning.
//
// A device, FIFO or socket at the path holds no earlier export and is no file
// to replace: it is written in place, as before (a pipe to another program,
// /dev/null).
//
// Failures throw FileWriteError for the target path. As a file opened in
// place would, a target that is a directory gives EISDIR, and an existing
// file that this process may not write is left alone with the reason its
// open gives (EACCES): a read-only earlier export is not replaced.
class ReplacingFile {
public:
    explicit ReplacingFile(const UTF8String& path);
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;
    // Removes the temporary file unless Commit succeeded.
    ~ReplacingFile();

    // The temporary file's stream; null after Commit.
    operator FILE*() const { return *file_; }
    // Closes the temporary file, checking every write, the flush and the
    // close, and renames it over the target. Removes the temporary file when
    // any of it fails. The file has the earlier file's permissions from its
    // creation on.
    void Commit();

private:
    void KeepEarlierPermissions();
    void Discard();

    UTF8String path_;
    boost::filesystem::path target_;
    // Empty when the target is written in place.
    boost::filesystem::path temporary_;
    std::optional<FilePtr> file_;
    // The earlier file's permission bits, when there was a regular file.
    std::optional<unsigned> earlierPermissions_;
    bool committed_ = false;
};

} // namespace Orvex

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
// to replace. At the path the user gave (SpecialFile::WriteInPlace) it is
// written in place, as before: a pipe to another program, /dev/null, and
// /dev/stdout, which is a link to one: a link there that leads to such an
// entry is written through, not replaced. At a name the plug-in made up (SpecialFile::Refuse: an
// MTL library, a part's file) it is refused without being opened, so a FIFO planted there can't
// block the export and a device can't be overwritten.
//
// A commit is durable: the temporary file's bytes are on the disk before
// its rename, and the rename after it (DurableCommit), so a crash or power
// loss at any moment leaves the earlier file or the new one, whole.
//
// Failures throw FileWriteError for the target path. As a file opened in
// place would, a target that is a directory gives EISDIR, and an existing
// file that this process may not write is left alone with the reason its
// open gives (EACCES): a read-only earlier export is not replaced.
class ReplacingFile {
public:
    enum class SpecialFile { WriteInPlace, Refuse };

    ReplacingFile(const UTF8String& path, SpecialFile specialFile);
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;
    // Removes the temporary file unless Commit succeeded.
    ~ReplacingFile();

    // The temporary file's stream; null after Close.
    operator FILE*() const { return file_ ? static_cast<FILE*>(*file_) : nullptr; }
    // Closes the temporary file, checking every write, the flush, the sync
    // to the disk and the close; removes it and throws when any of it fails.
    // What was at the path is not touched yet, so files written together can
    // all be closed before any takes an earlier file's place. A closed file
    // holds no handle and no buffer, only its two names, so many can wait
    // for their renames.
    void Close();
    // Closes the temporary file unless Close did, renames it over the
    // target and syncs the folder; removes it when the close or the rename
    // fails. The file has the earlier file's permission bits from its
    // creation on.
    void Commit();
    // Commit in two steps, for files that take their places together: Rename
    // is Commit without the folder's sync, and SyncFolder brings the renames
    // into the target's folder to the disk, once for all of them.
    void Rename();
    void SyncFolder() const;
    // The folder the file takes its place in.
    boost::filesystem::path Folder() const { return target_.parent_path(); }
    // Whether the file is the device or FIFO at its path, with no temporary
    // file to rename.
    bool WrittenInPlace() const { return temporary_.empty(); }

private:
    void KeepEarlierPermissions();
    void Discard();

    UTF8String path_;
    boost::filesystem::path target_;
    // Empty when the target is written in place.
    boost::filesystem::path temporary_;
    std::optional<FilePtr> file_;
    // The earlier file's permission bits (read, write and execute only),
    // when there was a regular file.
    std::optional<unsigned> earlierPermissions_;
    bool closed_ = false;
    bool committed_ = false;
};

} // namespace Orvex

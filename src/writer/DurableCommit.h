#pragma once

#include <boost/filesystem/path.hpp>
#include <boost/system/error_code.hpp>

#include <cstdio>

namespace Orvex {

// What makes a file that takes another's place by rename survive a crash or
// a power loss at any moment: its bytes on the disk before the rename, and
// the rename itself on the disk after it. Without them a file system that
// delays allocation (XFS, ext4 without auto_da_alloc, APFS) may keep the new
// name but not the bytes, and a crash soon after an export leaves neither the
// earlier file nor the new one. The platform's calls live here, both
// branches side by side: fsync (F_FULLFSYNC on macOS, whose fsync stops at
// the drive's cache) and the folder's fsync on POSIX; FlushFileBuffers and
// MoveFileExW with MOVEFILE_WRITE_THROUGH on Windows, which has no fsync of
// a folder.

// Flushes the stream and brings what it wrote to the disk; 0, or the errno
// of the failure. A file system that can't sync (EINVAL, ENOTSUP) counts as
// done: it offers nothing more.
int SyncFileToDisk(std::FILE* file);

// Renames from over to, replacing a file or a symbolic link there (never
// writing through it); on Windows the rename is on the disk when it returns.
boost::system::error_code RenameOverTarget(const boost::filesystem::path& from,
                                           const boost::filesystem::path& to);

// Brings the entries of folder (a rename into it) to the disk; 0, or the errno
// of the failure. Does nothing on Windows, where the rename saw to it, and
// where the folder can't be opened for it (no read permission) or its file
// system can't sync.
int SyncFolderToDisk(const boost::filesystem::path& folder);

} // namespace Orvex

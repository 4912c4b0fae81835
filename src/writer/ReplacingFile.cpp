#include "writer/ReplacingFile.h"

#include "names/DerivedNames.h"
#include "names/NativePath.h"
#include "writer/DurableCommit.h"
#include "writer/FileWriteError.h"

#include "AssertOption.h"
#include "UTF16String.h"

#include <boost/filesystem/operations.hpp>
#include <boost/system/error_code.hpp>

#include <cerrno>
#include <fstream>
#include <ios>
#include <string>

namespace Orvex {

namespace {

// The errno value for a Boost error, for FileWriteError's description.
int ErrnoOf(const boost::system::error_code& error) {
    const boost::system::error_condition condition = error.default_error_condition();
    return condition.category() == boost::system::generic_category() ? condition.value() : EIO;
}

// The assertion point of a file that can't be opened, then its exception.
[[noreturn]] void ThrowCannotOpen(const UTF8String& path, int errorNumber) {
    AssertOption::IsAssertEnabled();
    throw FileWriteError(path, errorNumber);
}

// Random names are tried until one is free; that another file holds one of
// 2^64 names is not to be expected more than once.
constexpr int temporaryNameAttempts = 8;

} // namespace

ReplacingFile::ReplacingFile(const UTF8String& path, SpecialFile specialFile)
    : path_(path), target_(NativePath(UTF16String(path))) {
    boost::system::error_code statusError;
    const boost::filesystem::file_status earlier =
        boost::filesystem::symlink_status(target_, statusError);
    if (statusError && statusError != boost::system::errc::no_such_file_or_directory) {
        ThrowCannotOpen(path_, ErrnoOf(statusError));
    }
    if (boost::filesystem::is_directory(earlier)) {
        ThrowCannotOpen(path_, EISDIR);
    }
    // A link the user named that leads to a device, FIFO or socket counts as
    // what it leads to: /dev/stdout is such a link, and replacing it with a
    // file would take the name from every program on the system. Any other
    // link is replaced.
    boost::filesystem::file_status special = earlier;
    if (boost::filesystem::is_symlink(earlier) && specialFile == SpecialFile::WriteInPlace) {
        boost::system::error_code ignored;
        const boost::filesystem::file_status followed = boost::filesystem::status(target_, ignored);
        if (boost::filesystem::exists(followed) && !boost::filesystem::is_regular_file(followed) &&
            !boost::filesystem::is_directory(followed)) {
            special = followed;
        }
    }
    if (boost::filesystem::is_regular_file(earlier)) {
        // Opened for writing without a change, as the test that this process
        // may write the file; a link is replaced and never opened. A plain
        // stream, not a FilePtr: the probe writes nothing and needs no
        // buffer.
        errno = 0;
        const std::fstream probe(StreamPath(target_),
                                 std::ios::in | std::ios::out | std::ios::binary);
        if (!probe.is_open()) {
            ThrowCannotOpen(path_, errno != 0 ? errno : EACCES);
        }
        // Only the permission bits: a set-user-ID, set-group-ID or sticky
        // bit of whatever was there is not handed on to the new file.
        earlierPermissions_ = static_cast<unsigned>(earlier.permissions()) &
                              static_cast<unsigned>(boost::filesystem::all_all);
    } else if (boost::filesystem::exists(special) && !boost::filesystem::is_symlink(special)) {
        // A device, FIFO or socket holds no earlier export and must not be
        // replaced by a file. Where the user named it, it is written as it
        // is; at a derived name it is refused before it is opened, as
        // opening a FIFO with no reader would wait for one.
        if (specialFile == SpecialFile::Refuse) {
            AssertOption::IsAssertEnabled();
            throw FileWriteError(path_, UTF8String("it is not a regular file"));
        }
        file_.emplace(path_, "w");
        if (*file_ == nullptr) {
            const int error = file_->OpenError();
            file_.reset();
            ThrowCannotOpen(path_, error);
        }
        return;
    }

    const std::wstring wide = UTF16String(path_).Str();
    const std::size_t nameStart = FileNameStart(UTF16String(path_));
    const std::string folder = UTF8String(UTF16String(wide.substr(0, nameStart))).Str();
    const std::string name = UTF8String(UTF16String(wide.substr(nameStart))).Str();
    for (int attempt = 0; attempt < temporaryNameAttempts; ++attempt) {
        const std::string hex = boost::filesystem::unique_path("%%%%%%%%%%%%%%%%").string();
        const UTF8String temporaryPath(folder + TemporaryFileName(name, hex));
        // Made before the file is: once it exists nothing may throw before
        // temporary_ holds it, or no destructor would remove it.
        boost::filesystem::path temporary = NativePath(UTF16String(temporaryPath));
        file_.emplace(temporaryPath, "wx");
        if (*file_ != nullptr) {
            temporary_.swap(temporary);
            KeepEarlierPermissions();
            return;
        }
        if (file_->OpenError() != EEXIST) {
            break;
        }
    }
    const int error = file_->OpenError();
    file_.reset();
    ThrowCannotOpen(path_, error);
}

ReplacingFile::~ReplacingFile() {
    if (!committed_) {
        Discard();
    }
}

void ReplacingFile::Close() {
    // A temporary file's bytes reach the disk before it can take the
    // target's place; a device or FIFO written in place has nothing to sync.
    if (!temporary_.empty()) {
        if (const int syncError = SyncFileToDisk(*file_)) {
            Discard();
            throw FileWriteError(path_, syncError);
        }
    }
    errno = 0;
    if (!file_->Close()) {
        // A failed write may have happened long before the close; when the
        // close itself leaves no reason, the generic I/O error stands in.
        const int error = errno != 0 ? errno : EIO;
        Discard();
        throw FileWriteError(path_, error);
    }
    // The stream's buffer goes with it.
    file_.reset();
    closed_ = true;
}

void ReplacingFile::Commit() {
    Rename();
    SyncFolder();
}

void ReplacingFile::Rename() {
    if (!closed_) {
        Close();
    }
    if (temporary_.empty()) {
        committed_ = true;
        return;
    }
    const boost::system::error_code renameError = RenameOverTarget(temporary_, target_);
    if (renameError) {
        Discard();
        throw FileWriteError(path_, ErrnoOf(renameError));
    }
    committed_ = true;
}

// The new name on the disk too. The file is in place by now, whole; a folder
// that can't be synced throws all the same, as the export can't be told safe
// from a crash. A file written in place was renamed nowhere.
void ReplacingFile::SyncFolder() const {
    if (temporary_.empty()) {
        return;
    }
    if (const int syncError = SyncFolderToDisk(target_.parent_path())) {
        throw FileWriteError(path_, syncError);
    }
}

// Given to the temporary file as soon as it exists, not at the rename: the
// new contents of a private file are never readable by others while they are
// written. The stream is open already, so a read-only mode doesn't stop the
// writes. Only the mode is carried over; a file that can't take it keeps the
// mode it was created with rather than fail a complete export.
void ReplacingFile::KeepEarlierPermissions() {
    if (earlierPermissions_) {
        boost::system::error_code ignored;
        boost::filesystem::permissions(
            temporary_, static_cast<boost::filesystem::perms>(*earlierPermissions_), ignored);
    }
}

void ReplacingFile::Discard() {
    file_.reset();
    if (!temporary_.empty()) {
        boost::system::error_code ignored;
        boost::filesystem::remove(temporary_, ignored);
    }
}

} // namespace Orvex

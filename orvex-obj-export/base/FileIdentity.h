#pragma once

#include <boost/filesystem/path.hpp>

#include <cstdint>
#include <optional>

namespace orvex_export {

// What tells one version of a regular file from another: the file system's
// own number for the file (a rename over it gives a new one), its size and
// its modification time to the file system's resolution.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t file = 0;
    std::uint64_t bytes = 0;
    // Nanoseconds on POSIX, 100 ns units on Windows.
    std::int64_t modified = 0;

    bool operator==(const FileIdentity& other) const {
        return device == other.device && file == other.file && bytes == other.bytes &&
               modified == other.modified;
    }
    bool operator!=(const FileIdentity& other) const { return !(*this == other); }
};

// The identity of the regular file at path, links followed; nothing when
// there is none or it can't be looked at.
std::optional<FileIdentity> IdentityOf(const boost::filesystem::path& path);

} // namespace orvex_export

#pragma once

#include "base/FileIdentity.h"

#include <boost/filesystem/path.hpp>

#include <map>

namespace orvex_export {

// The files an export may write over, as they were before it began: every
// regular file in OUTPUT's folder (OUTPUT, its MTL file, part files and
// theirs) and in the folders there that may be its texture folder. After the
// export, a file this run wrote is one that is new or whose identity
// changed (the OBJ and MTL files are renamed into place, the images copied
// under new names), whatever the clock or the file system's time stamps
// say; the files of an earlier export are told apart from them.
class OutputSnapshot {
public:
    // Nothing is known before: every file counts as written.
    OutputSnapshot() = default;
    // output is OUTPUT made absolute.
    static OutputSnapshot Take(const boost::filesystem::path& output);

    // Whether the regular file at path is new or another file than before.
    bool Written(const boost::filesystem::path& path) const;

private:
    std::map<boost::filesystem::path, FileIdentity> before_;
};

} // namespace orvex_export

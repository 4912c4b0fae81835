#pragma once

#include "writer/ReplacingFile.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace Orvex {

// OBJ files and their MTL libraries that are complete under their temporary
// names (ReplacingFile, closed and on the disk) and wait to take their paths
// together: the files of one FilePerPart run, which replace an earlier
// export's set all at once or not at all. Only names are held, no open
// files. Whatever is not committed is removed: by Discard, or when the set
// is destroyed, and nothing at the target paths is touched then.
class PendingFileSet {
public:
    PendingFileSet() = default;
    PendingFileSet(const PendingFileSet&) = delete;
    PendingFileSet& operator=(const PendingFileSet&) = delete;

    // An OBJ file, closed, with its closed library or null.
    void Add(std::unique_ptr<ReplacingFile> obj, std::unique_ptr<ReplacingFile> library);
    // The OBJ files waiting.
    std::size_t Size() const { return pairs_.size(); }

    // Renames every file into place, pair by pair in the order they were
    // added, each library before its OBJ file, and then syncs each folder
    // they went into once; filesWritten goes up by one with each OBJ file in
    // place. Only the renames' moment is exposed: a crash or a kill in the
    // middle of them leaves the pairs before it new, the rest earlier, and the
    // new ones not yet renamed whole beside them under their temporary
    // names. A rename that fails (rare: each target was found writable when
    // its file was made) throws FileException for its file and removes the
    // files not yet in place, the pairs before it staying new. The set is
    // empty afterwards, however it ends.
    void Commit(std::int32_t& filesWritten);
    // Removes every temporary file; the earlier files stay as they are.
    void Discard();

private:
    struct Pair {
        std::unique_ptr<ReplacingFile> library;
        std::unique_ptr<ReplacingFile> obj;
    };
    std::vector<Pair> pairs_;
};

} // namespace Orvex

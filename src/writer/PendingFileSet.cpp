#include "writer/PendingFileSet.h"

#include <set>
#include <utility>

namespace Orvex {

void PendingFileSet::Add(std::unique_ptr<ReplacingFile> obj,
                         std::unique_ptr<ReplacingFile> library) {
    pairs_.push_back(Pair{std::move(library), std::move(obj)});
}

void PendingFileSet::Commit(std::int32_t& filesWritten) {
    // Taken out first, so the set is empty however this ends; what is not
    // renamed is removed as the pairs are destroyed.
    std::vector<Pair> pairs;
    pairs.swap(pairs_);
    // The renames first, one after another with nothing between them, so
    // the moment in which the set is part new and part earlier stays short;
    // each file was synced as it was closed.
    for (Pair& pair : pairs) {
        if (pair.library) {
            pair.library->Rename();
        }
        pair.obj->Rename();
        ++filesWritten;
    }
    std::set<boost::filesystem::path> synced;
    for (const Pair& pair : pairs) {
        for (const ReplacingFile* file : {pair.library.get(), pair.obj.get()}) {
            if (file != nullptr && !file->WrittenInPlace() &&
                synced.insert(file->Folder()).second) {
                file->SyncFolder();
            }
        }
    }
}

void PendingFileSet::Discard() {
    pairs_.clear();
}

} // namespace Orvex

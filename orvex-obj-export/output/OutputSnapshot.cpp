#include "output/OutputSnapshot.h"

#include "base/PathText.h"
#include "output/TextureFolderName.h"

#include <boost/filesystem/operations.hpp>

namespace orvex_export {

namespace fs = boost::filesystem;

namespace {

void AddFolder(const fs::path& folder, std::map<fs::path, FileIdentity>& files) {
    boost::system::error_code error;
    for (fs::directory_iterator entry(folder, error), last; !error && entry != last;
         entry.increment(error)) {
        if (const std::optional<FileIdentity> identity = IdentityOf(entry->path())) {
            files.emplace(entry->path().lexically_normal(), *identity);
        }
    }
}

} // namespace

OutputSnapshot OutputSnapshot::Take(const fs::path& output) {
    OutputSnapshot snapshot;
    const fs::path folder = output.parent_path();
    AddFolder(folder, snapshot.before_);
    boost::system::error_code error;
    for (fs::directory_iterator entry(folder, error), last; !error && entry != last;
         entry.increment(error)) {
        if (IsTextureFolderName(output, Utf8FromPath(entry->path().filename())) &&
            fs::is_directory(entry->path(), error)) {
            AddFolder(entry->path(), snapshot.before_);
        }
    }
    return snapshot;
}

bool OutputSnapshot::Written(const fs::path& path) const {
    const std::optional<FileIdentity> now = IdentityOf(path);
    if (!now) {
        return false;
    }
    const auto found = before_.find(path.lexically_normal());
    return found == before_.end() || found->second != *now;
}

} // namespace orvex_export

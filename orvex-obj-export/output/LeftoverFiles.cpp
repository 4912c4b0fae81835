#include "output/LeftoverFiles.h"

#include "base/PathText.h"

#include "names/DerivedNames.h"

#include <boost/filesystem/operations.hpp>

#include <algorithm>

namespace orvex_export {

namespace fs = boost::filesystem;

namespace {

// Whether name starts with stem, where the plug-in may have put '_' for a
// character it doesn't take in a file name (a space in an MTL file's name).
bool StartsWithStem(const std::string& name, const std::string& stem) {
    if (name.size() < stem.size()) {
        return false;
    }
    for (std::size_t i = 0; i < stem.size(); ++i) {
        if (name[i] != stem[i] && name[i] != '_') {
            return false;
        }
    }
    return true;
}

} // namespace

std::vector<fs::path> LeftoverTemporaryFiles(const fs::path& output) {
    const std::string outputName = Utf8FromPath(output.filename());
    // The stem that OUTPUT, its MTL file and its part files share: up to
    // where the plug-in puts a part's suffix (before the first ".obj", or
    // before the extension of MODEL.OBJ).
    const std::string stem = outputName.substr(0, Orvex::PartSuffixPosition(outputName));
    std::vector<fs::path> leftovers;
    boost::system::error_code error;
    for (fs::directory_iterator entry(output.parent_path(), error);
         !error && entry != fs::directory_iterator(); entry.increment(error)) {
        const std::string name = Utf8FromPath(entry->path().filename());
        boost::system::error_code statusError;
        if (StartsWithStem(name, stem) && Orvex::IsTemporaryFileName(name) &&
            fs::is_regular_file(entry->symlink_status(statusError))) {
            leftovers.push_back(entry->path());
        }
    }
    std::sort(leftovers.begin(), leftovers.end());
    return leftovers;
}

} // namespace orvex_export

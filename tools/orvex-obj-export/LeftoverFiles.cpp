#include "LeftoverFiles.h"

#include "PathText.h"

#include "names/DerivedNames.h"

#include <boost/filesystem/operations.hpp>

#include <algorithm>

namespace orvex_export {

namespace fs = boost::filesystem;

namespace {

bool EndsWithTemporarySuffix(const std::string& name) {
    const std::string marker = ".orvex-tmp-";
    const std::size_t digits = 16;
    if (name.size() < marker.size() + digits) {
        return false;
    }
    const std::size_t at = name.size() - digits - marker.size();
    if (name.compare(at, marker.size(), marker) != 0) {
        return false;
    }
    return std::all_of(name.end() - static_cast<std::ptrdiff_t>(digits), name.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    });
}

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
        if (StartsWithStem(name, stem) && EndsWithTemporarySuffix(name) &&
            fs::is_regular_file(entry->symlink_status(statusError))) {
            leftovers.push_back(entry->path());
        }
    }
    std::sort(leftovers.begin(), leftovers.end());
    return leftovers;
}

} // namespace orvex_export

#include "output/LeftoverFiles.h"

#include "base/PathText.h"

#include "names/DerivedNames.h"

#include <boost/algorithm/string/predicate.hpp>
#include <boost/filesystem/operations.hpp>

#include <algorithm>

namespace orvex_export {

namespace fs = boost::filesystem;

namespace {

// The target whose temporary file fileName is: the name without
// ".orvex-tmp-<16 hex>".
std::string TargetOf(const std::string& fileName) {
    return fileName.substr(0, fileName.size() - Orvex::temporarySuffixBytes);
}

// Whether fileName is the temporary file of exactly target: a target too
// long for the suffix is cut as the plug-in cuts it.
bool IsTemporaryOf(const std::string& fileName, const std::string& target) {
    const std::string expected = Orvex::TemporaryFileName(target, std::string(16, '0'));
    return fileName.size() == expected.size() &&
           fileName.compare(0, expected.size() - 16, expected, 0, expected.size() - 16) == 0;
}

// Whether target is "<prefix>_<part><suffix>" with a part's name of at
// least one character in it.
bool IsPartFile(const std::string& target, const std::string& prefix, const std::string& suffix) {
    return target.size() > prefix.size() + 1 + suffix.size() &&
           boost::algorithm::starts_with(target, prefix + "_") &&
           boost::algorithm::ends_with(target, suffix);
}

} // namespace

bool IsLeftoverOf(const std::string& fileName, const std::string& outputName, bool perPart) {
    if (!Orvex::IsTemporaryFileName(fileName)) {
        return false;
    }
    const std::string mtlName(Orvex::MtlPath(Orvex::UTF8String(outputName)).Str());
    if (IsTemporaryOf(fileName, outputName) || IsTemporaryOf(fileName, mtlName)) {
        return true;
    }
    if (!perPart) {
        return false;
    }
    // Part files: the suffix goes in where PartObjPath puts it, and each
    // part's MTL file is named after its OBJ file.
    const std::size_t insertion = Orvex::PartSuffixPosition(outputName);
    const std::string target = TargetOf(fileName);
    if (IsPartFile(target, outputName.substr(0, insertion), outputName.substr(insertion))) {
        return true;
    }
    const std::size_t mtlInsertion = mtlName.size() - 4;
    return IsPartFile(target, mtlName.substr(0, mtlInsertion), mtlName.substr(mtlInsertion));
}

std::vector<fs::path> LeftoverTemporaryFiles(const fs::path& output, bool perPart) {
    const std::string outputName = Utf8FromPath(output.filename());
    std::vector<fs::path> leftovers;
    boost::system::error_code error;
    for (fs::directory_iterator entry(output.parent_path(), error);
         !error && entry != fs::directory_iterator(); entry.increment(error)) {
        const std::string name = Utf8FromPath(entry->path().filename());
        boost::system::error_code statusError;
        if (IsLeftoverOf(name, outputName, perPart) &&
            fs::is_regular_file(entry->symlink_status(statusError))) {
            leftovers.push_back(entry->path());
        }
    }
    std::sort(leftovers.begin(), leftovers.end());
    return leftovers;
}

} // namespace orvex_export

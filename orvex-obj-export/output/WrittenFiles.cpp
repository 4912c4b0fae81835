#include "output/WrittenFiles.h"

#include "base/PathText.h"

#include "names/DerivedNames.h"

#include <boost/filesystem/operations.hpp>

#include <algorithm>
#include <fstream>
#include <set>

namespace orvex_export {

namespace fs = boost::filesystem;

namespace {

std::uint64_t SizeOf(const fs::path& file) {
    boost::system::error_code error;
    const std::uintmax_t size = fs::file_size(file, error);
    return error ? 0 : static_cast<std::uint64_t>(size);
}

// The OBJ files of a per-part export: named as the plug-in names part files
// (the output's file name with "_<part>" at PartSuffixPosition), and written
// by this export.
std::vector<fs::path> PartFiles(const fs::path& output, const OutputSnapshot& before) {
    const std::string name = Utf8FromPath(output.filename());
    const std::size_t suffixAt = Orvex::PartSuffixPosition(name);
    const std::string start = name.substr(0, suffixAt) + "_";
    const std::string end = name.substr(suffixAt);
    std::vector<fs::path> parts;
    boost::system::error_code error;
    for (fs::directory_iterator entry(output.parent_path(), error), last; !error && entry != last;
         entry.increment(error)) {
        const std::string entryName = Utf8FromPath(entry->path().filename());
        if (entryName.size() > start.size() + end.size() &&
            entryName.compare(0, start.size(), start) == 0 &&
            entryName.compare(entryName.size() - end.size(), end.size(), end) == 0 &&
            before.Written(entry->path())) {
            parts.push_back(entry->path());
        }
    }
    std::sort(parts.begin(), parts.end());
    return parts;
}

// The rest of the first line that starts with keyword and a space, for each
// such line of the file; stops at the first line that starts with one of
// stopAt (an OBJ file's "mtllib" comes before its first group).
std::vector<std::string> LinesStartingWith(const fs::path& file, const std::string& keyword,
                                           const std::vector<std::string>& stopAt) {
    std::vector<std::string> found;
    std::ifstream in(StreamPath(file), std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line.compare(0, keyword.size(), keyword) == 0 && line.size() > keyword.size() + 1 &&
            line[keyword.size()] == ' ') {
            found.push_back(line.substr(keyword.size() + 1));
            continue;
        }
        for (const std::string& stop : stopAt) {
            if (line.compare(0, stop.size(), stop) == 0) {
                return found;
            }
        }
    }
    return found;
}

// The images an MTL library's map lines name, relative to its folder.
std::vector<std::string> MapPaths(const fs::path& mtl) {
    std::vector<std::string> paths;
    for (const char* keyword : {"map_Ka", "map_Kd", "map_Ks"}) {
        for (const std::string& path : LinesStartingWith(mtl, keyword, {})) {
            paths.push_back(path);
        }
    }
    return paths;
}

} // namespace

std::vector<WrittenFile> FilesWritten(const fs::path& output, bool perPart,
                                      const OutputSnapshot& before) {
    std::vector<fs::path> objFiles;
    if (before.Written(output)) {
        objFiles.push_back(output);
    }
    if (perPart) {
        const std::vector<fs::path> parts = PartFiles(output, before);
        objFiles.insert(objFiles.end(), parts.begin(), parts.end());
    }

    std::vector<WrittenFile> files;
    std::set<fs::path> images;
    fs::path textureFolder;
    for (const fs::path& obj : objFiles) {
        files.push_back(WrittenFile{"obj", obj, SizeOf(obj)});
        const std::vector<std::string> libraries =
            LinesStartingWith(obj, "mtllib", {"v ", "vt ", "vn ", "f ", "g ", "o "});
        if (libraries.empty()) {
            continue;
        }
        const fs::path mtl = obj.parent_path() / PathFromUtf8(libraries[0]);
        if (!before.Written(mtl)) {
            continue;
        }
        files.push_back(WrittenFile{"mtl", mtl, SizeOf(mtl)});
        for (const std::string& relative : MapPaths(mtl)) {
            // The MTL file names it with '/'; listed, it has the native separator.
            fs::path image = mtl.parent_path() / PathFromUtf8(relative);
            image.make_preferred();
            if (before.Written(image)) {
                images.insert(image);
                if (textureFolder.empty()) {
                    textureFolder = image.parent_path();
                }
            }
        }
    }
    if (!textureFolder.empty()) {
        files.push_back(WrittenFile{"texture-folder", textureFolder, 0});
    }
    for (const fs::path& image : images) {
        files.push_back(WrittenFile{"texture", image, SizeOf(image)});
    }
    return files;
}

} // namespace orvex_export

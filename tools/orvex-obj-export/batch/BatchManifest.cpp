#include "batch/BatchManifest.h"

#include "PathText.h"

#include <assimp/Importer.hpp>
#include <boost/filesystem/operations.hpp>

#include <algorithm>
#include <map>
#include <set>

namespace orvex_export {

namespace fs = boost::filesystem;

namespace {

std::string Quoted(const fs::path& path) {
    return "'" + Utf8FromPath(path) + "'";
}

// realpath -s -m: absolute, without ".", ".." and a trailing separator,
// links left as they are.
fs::path Tidied(const fs::path& path) {
    fs::path tidied = fs::absolute(path).lexically_normal();
    while (tidied.filename() == "." && tidied.has_parent_path()) {
        tidied = tidied.parent_path();
    }
    return tidied;
}

void RefuseUnlistable(const fs::path& path) {
    const std::string text = Utf8FromPath(path);
    if (text.find_first_of("\t\n") != std::string::npos) {
        throw ManifestError("cannot list " + Quoted(path) +
                            ": a manifest line can't hold a TAB or a newline; rename it");
    }
}

std::string Lowered(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return text;
}

// The extensions assimp reads, lower case, without the dot.
std::set<std::string> ReadableExtensions() {
    std::string listed;
    Assimp::Importer().GetExtensionList(listed);
    std::set<std::string> extensions;
    std::size_t start = 0;
    while (start <= listed.size()) {
        const std::size_t end = std::min(listed.find(';', start), listed.size());
        const std::string pattern = listed.substr(start, end - start);
        const std::size_t dot = pattern.rfind('.');
        if (dot != std::string::npos && dot + 1 < pattern.size()) {
            extensions.insert(Lowered(pattern.substr(dot + 1)));
        }
        start = end + 1;
    }
    return extensions;
}

// The name without its last extension; a name that is only an extension
// (".obj") keeps it.
std::string Stem(const std::string& name) {
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0) {
        return name;
    }
    return name.substr(0, dot);
}

bool Readable(const std::string& name, const std::set<std::string>& extensions) {
    const std::size_t dot = name.rfind('.');
    return dot != std::string::npos && extensions.count(Lowered(name.substr(dot + 1))) != 0;
}

class Listing {
public:
    explicit Listing(fs::path outDir) : outDir_(std::move(outDir)) {}

    void Add(const fs::path& input, const fs::path& outputWithoutExtension) {
        RefuseUnlistable(input);
        const fs::path output = outputWithoutExtension.string() + ".obj";
        boost::system::error_code error;
        if (input == output || fs::equivalent(input, output, error)) {
            throw ManifestError(Quoted(input) +
                                " would be written over itself; choose another --out-dir");
        }
        const auto [at, added] = writtenBy_.emplace(output.string(), input);
        if (!added) {
            if (at->second == input) {
                return;
            }
            throw ManifestError(Quoted(at->second) + " and " + Quoted(input) +
                                " would both be written to " + Quoted(output));
        }
        entries_.push_back({input, output});
    }

    std::vector<ManifestEntry> Entries() && { return std::move(entries_); }

private:
    fs::path outDir_;
    std::map<std::string, fs::path> writtenBy_;
    std::vector<ManifestEntry> entries_;
};

// The model files below folder, in byte order of their paths, OUT left out.
std::vector<fs::path> ModelsBelow(const fs::path& folder, const fs::path& outDir,
                                  const std::set<std::string>& extensions) {
    std::vector<fs::path> found;
    boost::system::error_code error;
    const bool outInside = fs::is_directory(outDir, error) && outDir != folder;
    fs::recursive_directory_iterator walk(folder, error);
    if (error) {
        throw ManifestError("cannot walk " + Quoted(folder) + ": " + error.message());
    }
    for (; walk != fs::recursive_directory_iterator(); walk.increment(error)) {
        if (error) {
            throw ManifestError("could not walk all of " + Quoted(folder) + ": " + error.message());
        }
        const fs::path& path = walk->path();
        if (outInside && fs::is_directory(walk->symlink_status()) &&
            fs::equivalent(path, outDir, error)) {
            walk.disable_recursion_pending();
            continue;
        }
        if (fs::is_regular_file(fs::status(path, error)) &&
            Readable(Utf8FromPath(path.filename()), extensions)) {
            found.push_back(path);
        }
    }
    if (error) {
        throw ManifestError("could not walk all of " + Quoted(folder) + ": " + error.message());
    }
    std::sort(found.begin(), found.end(),
              [](const fs::path& a, const fs::path& b) { return a.native() < b.native(); });
    return found;
}

} // namespace

std::vector<ManifestEntry> ListModels(const fs::path& givenOutDir,
                                      const std::vector<fs::path>& inputs,
                                      std::vector<std::string>& warnings) {
    const fs::path outDir = Tidied(givenOutDir);
    RefuseUnlistable(outDir);
    const std::set<std::string> extensions = ReadableExtensions();
    Listing listing(outDir);
    for (const fs::path& given : inputs) {
        const fs::path input = Tidied(given);
        boost::system::error_code error;
        if (fs::is_directory(input, error)) {
            const std::vector<fs::path> models = ModelsBelow(input, outDir, extensions);
            for (const fs::path& model : models) {
                const fs::path relative = model.lexically_relative(input);
                listing.Add(model, outDir / relative.parent_path() /
                                       PathFromUtf8(Stem(Utf8FromPath(model.filename()))));
            }
            if (models.empty()) {
                warnings.push_back("no models under " + Quoted(given));
            }
        } else if (fs::exists(input, error)) {
            listing.Add(input, outDir / PathFromUtf8(Stem(Utf8FromPath(input.filename()))));
        } else {
            throw ManifestError("cannot read " + Quoted(given) + ": no such file or folder");
        }
    }
    std::vector<ManifestEntry> entries = std::move(listing).Entries();
    if (entries.empty()) {
        throw ManifestError("no models found");
    }
    return entries;
}

std::string ManifestText(const std::vector<ManifestEntry>& entries) {
    std::string text;
    for (const ManifestEntry& entry : entries) {
        text += Utf8FromPath(entry.input) + "\t" + Utf8FromPath(entry.output) + "\n";
    }
    return text;
}

} // namespace orvex_export

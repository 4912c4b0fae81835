#include "batch/BatchManifest.h"

#include "base/PathText.h"
#include "base/Terminal.h"
#include "names/CaseFolding.h"
#include "names/DerivedNames.h"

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
    // Boost's lexically_normal writes a Windows root as "C:/".
    return tidied.make_preferred();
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

// A file or folder a model's export writes, or with --per-part the start of
// the names of its part files, as the case-insensitive file systems of
// Windows and macOS compare them.
struct DerivedName {
    std::wstring folded;
    fs::path path;
    std::size_t model;
};

class Listing {
public:
    Listing(fs::path outDir, bool perPart) : outDir_(std::move(outDir)), perPart_(perPart) {}

    void Add(const fs::path& input, const fs::path& outputWithoutExtension,
             std::vector<std::string>& warnings) {
        // Joined as paths: the narrow text of a Windows path is ANSI, which
        // has no place for most characters.
        fs::path output = outputWithoutExtension;
        output += ".obj";
        boost::system::error_code error;
        if (input == output || fs::equivalent(input, output, error)) {
            throw ManifestError(Quoted(input) +
                                " would be written over itself; choose another --out-dir");
        }
        // A model named twice, to the same output, is listed once.
        if (!listed_.emplace(input.native(), output.native()).second) {
            return;
        }
        if (Utf8FromPath(input).find_first_of("\t\n") != std::string::npos) {
            // The model alone fails: no manifest line, and so no other route,
            // could carry it.
            ManifestEntry entry{input, output,
                                "cannot convert '" + Printable(Utf8FromPath(input)) +
                                    "': a manifest line can't hold a TAB or a newline; rename it"};
            entry.unlistable = true;
            entries_.push_back(std::move(entry));
            return;
        }
        if (!IsUnicodePath(input)) {
            // Escaped here, so that the report names it as the warning does.
            const std::string refusal =
                "cannot convert '" + Printable(Utf8FromPath(input)) + "'" +
                ": its path is not UTF-8 text, which the names of the exported files can't "
                "carry; rename it";
            warnings.push_back(refusal);
            entries_.push_back({input, output, refusal});
            return;
        }
        const std::size_t model = entries_.size();
        entries_.push_back({input, output, {}});
        std::vector<DerivedName> names = NamesOf(output, model);
        for (const DerivedName& name : names) {
            RefuseTaken(name);
        }
        std::vector<DerivedName> prefixes;
        if (perPart_) {
            prefixes = PartPrefixesOf(output, model);
            for (const DerivedName& name : names) {
                RefuseUnderPrefix(name);
            }
            for (const DerivedName& prefix : prefixes) {
                RefuseUnderPrefix(prefix);
                RefuseCoveringPrefix(prefix);
            }
        }
        for (DerivedName& name : names) {
            taken_.emplace(name.folded, std::move(name));
        }
        for (DerivedName& prefix : prefixes) {
            partPrefixes_.emplace(prefix.folded, prefix);
            taken_.emplace(prefix.folded, std::move(prefix));
        }
    }

    // The models listed; each that collides with another carries a refusal
    // naming every model it collides with and what they would share, and
    // the batch prints it as the model's error.
    std::vector<ManifestEntry> Entries() && {
        for (const auto& [model, others] : collisions_) {
            ManifestEntry& entry = entries_[model];
            std::string refusal = "cannot convert " + Quoted(entry.input) + ":";
            const char* separator = " it and ";
            for (const auto& [other, shared] : others) {
                refusal += separator + Quoted(entries_[other].input) + " would both be written to ";
                for (std::size_t i = 0; i < shared.size(); ++i) {
                    refusal += (i == 0 ? "" : i + 1 == shared.size() ? " and " : ", ") + shared[i];
                }
                separator = "; it and ";
            }
            entry.refusal = refusal + "; rename one of each pair, or give --keep-extension";
            entry.collides = true;
        }
        return std::move(entries_);
    }

private:
    static std::wstring Folded(const fs::path& path) {
        return Orvex::FoldCase(Orvex::UTF16String(Orvex::UTF8String(Utf8FromPath(path))).Str());
    }

    static DerivedName Named(const std::string& utf8Path, std::size_t model) {
        const fs::path path = PathFromUtf8(utf8Path);
        return {Folded(path), path, model};
    }

    // What the export of one model writes besides its reports: the OBJ file,
    // its MTL library and its texture folder, named as the plug-in names
    // them.
    static std::vector<DerivedName> NamesOf(const fs::path& output, std::size_t model) {
        const std::string obj = Utf8FromPath(output);
        const std::string mtl = Orvex::MtlPath(Orvex::UTF8String(obj)).Str();
        const std::string textures =
            Orvex::UTF8String(
                Orvex::TextureFolderCandidate(Orvex::UTF16String(Orvex::UTF8String(obj)), 0))
                .Str();
        return {Named(obj, model), Named(mtl, model), Named(textures, model)};
    }

    // With --per-part, each part's OBJ file and MTL library are named by the
    // output's file name up to where the part's name goes, then "_" and the
    // part's name. The part names are known only once the model is read, so
    // any name that starts with one of these prefixes may be taken.
    static std::vector<DerivedName> PartPrefixesOf(const fs::path& output, std::size_t model) {
        const std::string obj = Utf8FromPath(output);
        const std::size_t fileNameStart = Orvex::FileNameStart(obj);
        const std::string folder = obj.substr(0, fileNameStart);
        const std::string fileName = obj.substr(fileNameStart);
        const std::string objPrefix = fileName.substr(0, Orvex::PartSuffixPosition(fileName)) + "_";
        // A part's MTL library is named after its OBJ file the way MtlPath
        // makes it: the spaces of the name become "_" in it.
        const std::string mtl =
            Orvex::MtlPath(Orvex::UTF8String(folder + objPrefix + "x.obj")).Str();
        const std::string mtlPrefix = mtl.substr(0, mtl.size() - std::string("x.mtl").size());
        std::vector<DerivedName> prefixes = {Named(folder + objPrefix, model)};
        if (mtlPrefix != folder + objPrefix) {
            prefixes.push_back(Named(mtlPrefix, model));
        }
        return prefixes;
    }

    // Both models fail, each naming the other and what they share; the
    // listing goes on, so that every collision of every model is named.
    void RefuseBoth(const DerivedName& held, const DerivedName& wanted, const std::string& what) {
        for (const auto& [model, other] :
             {std::pair(held.model, wanted.model), std::pair(wanted.model, held.model)}) {
            std::vector<std::string>& shared = collisions_[model][other];
            if (std::find(shared.begin(), shared.end(), what) == shared.end()) {
                shared.push_back(what);
            }
        }
    }

    static std::string AsPrefix(const DerivedName& prefix) {
        return "part files named '" + Utf8FromPath(prefix.path) + "*' (--per-part)";
    }

    // An exact name other models' exports take already.
    void RefuseTaken(const DerivedName& name) {
        const auto [first, last] = taken_.equal_range(name.folded);
        for (auto held = first; held != last; ++held) {
            if (held->second.model != name.model) {
                const bool isPrefix = partPrefixes_.count(name.folded) != 0;
                RefuseBoth(held->second, name,
                           isPrefix ? AsPrefix(held->second) : Quoted(held->second.path));
            }
        }
    }

    static std::size_t NameStart(const std::wstring& folded) {
        return Orvex::FileNameStart(Orvex::UTF16String(folded));
    }

    // A name, or a prefix, that starts with another model's part prefix in
    // its folder: a part of that model may take it (a part's name holds no
    // separator, so its files never lie in a folder below). Prefixes end in
    // "_", so only the name's beginnings up to each "_" of its file name need
    // looking up.
    void RefuseUnderPrefix(const DerivedName& name) {
        for (std::size_t end = name.folded.find(L'_', NameStart(name.folded));
             end != std::wstring::npos; end = name.folded.find(L'_', end + 1)) {
            const auto [first, last] = partPrefixes_.equal_range(name.folded.substr(0, end + 1));
            for (auto held = first; held != last; ++held) {
                if (held->second.model != name.model) {
                    RefuseBoth(held->second, name, AsPrefix(held->second));
                }
            }
        }
    }

    // A part prefix that another model's name, or prefix, starts with.
    void RefuseCoveringPrefix(const DerivedName& prefix) {
        for (auto held = taken_.lower_bound(prefix.folded);
             held != taken_.end() &&
             held->first.compare(0, prefix.folded.size(), prefix.folded) == 0;
             ++held) {
            if (held->second.model != prefix.model &&
                NameStart(held->first) <= prefix.folded.size()) {
                RefuseBoth(held->second, prefix, AsPrefix(prefix));
            }
        }
    }

    fs::path outDir_;
    bool perPart_;
    std::set<std::pair<fs::path::string_type, fs::path::string_type>> listed_;
    // Every name taken by the models listed, and with --per-part their
    // part prefixes, by folded name.
    std::multimap<std::wstring, DerivedName> taken_;
    std::multimap<std::wstring, DerivedName> partPrefixes_;
    std::vector<ManifestEntry> entries_;
    // For each model that collides: the models it collides with, in the
    // order listed, and the names they share, in the order found.
    std::map<std::size_t, std::map<std::size_t, std::vector<std::string>>> collisions_;
};

// Whether path, resolved, lies in the resolved folder root.
bool ResolvedInside(const fs::path& path, const fs::path& root) {
    boost::system::error_code error;
    const fs::path resolved = fs::canonical(path, error);
    if (error) {
        return false;
    }
    auto at = resolved.begin();
    for (auto part = root.begin(); part != root.end(); ++part, ++at) {
        if (at == resolved.end() || *at != *part) {
            return false;
        }
    }
    return true;
}

// The model files below folder, in byte order of their paths, OUT left out.
// As `find` without -L, the walk stays in folder: a link to a model file in
// it is a model, one that leads out of it is left out with a warning.
std::vector<fs::path> ModelsBelow(const fs::path& folder, const fs::path& outDir,
                                  const std::set<std::string>& extensions,
                                  std::vector<std::string>& warnings) {
    std::vector<fs::path> found;
    boost::system::error_code error;
    const fs::path root = fs::canonical(folder, error);
    if (error) {
        throw ManifestError("cannot walk " + Quoted(folder) + ": " + error.message());
    }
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
        if (!fs::is_regular_file(fs::status(path, error)) ||
            !Readable(Utf8FromPath(path.filename()), extensions)) {
            continue;
        }
        if (fs::is_symlink(walk->symlink_status()) && !ResolvedInside(path, root)) {
            warnings.push_back("left out " + Quoted(path) + ": it is a link that leads out of " +
                               Quoted(folder));
            continue;
        }
        found.push_back(path);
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
                                      const std::vector<fs::path>& inputs, bool perPart,
                                      bool keepExtension, std::vector<std::string>& warnings) {
    // The output's name: the model's without its extension, or whole.
    const auto named = [keepExtension](const fs::path& model) {
        const std::string name = Utf8FromPath(model.filename());
        return PathFromUtf8(keepExtension ? name : Stem(name));
    };
    const fs::path outDir = Tidied(givenOutDir);
    RefuseUnlistable(outDir);
    const std::set<std::string> extensions = ReadableExtensions();
    Listing listing(outDir, perPart);
    for (const fs::path& given : inputs) {
        const fs::path input = Tidied(given);
        boost::system::error_code error;
        if (fs::is_directory(input, error)) {
            const std::vector<fs::path> models = ModelsBelow(input, outDir, extensions, warnings);
            for (const fs::path& model : models) {
                const fs::path relative = model.lexically_relative(input);
                listing.Add(model, outDir / relative.parent_path() / named(model), warnings);
            }
            if (models.empty()) {
                warnings.push_back("no models under " + Quoted(given));
            }
        } else if (fs::exists(input, error)) {
            listing.Add(input, outDir / named(input), warnings);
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
        if (!entry.refusal.empty()) {
            continue;
        }
        text += Utf8FromPath(entry.input) + "\t" + Utf8FromPath(entry.output) + "\n";
    }
    return text;
}

} // namespace orvex_export

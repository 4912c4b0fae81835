#pragma once

#include <boost/filesystem/path.hpp>

#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace orvex_export {

// One model of a batch and the OBJ file it becomes.
struct ManifestEntry {
    boost::filesystem::path input;
    boost::filesystem::path output;
    // Why the model is not converted, as warned of when it was listed; empty
    // for a model to convert.
    std::string refusal;
    // Whether the refusal is a collision of its outputs with another model's.
    bool collides = false;
    // Whether the refusal is a path that a manifest line can't hold (a TAB
    // or a newline).
    bool unlistable = false;
};

// A batch can't be listed; the message names the path and the reason.
class ManifestError : public std::runtime_error {
public:
    explicit ManifestError(const std::string& message) : std::runtime_error(message) {}
};

// The models of `--out-dir OUT INPUT...`, listed as scripts/batch/
// make-manifest.sh lists them, so that a manifest from either converts the
// same files to the same outputs: each INPUT file as OUT/<name>.obj, and
// every file below each INPUT folder whose extension assimp reads (in any
// letter case) as OUT/<its folders below INPUT>/<name>.obj, <name> being the
// file name without its last extension (or, with keepExtension, whole).
// Paths are made absolute and tidied without resolving symbolic links;
// folders are walked in byte order of their paths, not through symbolic
// links to folders, leaving OUT out; a link to a model file is a model when
// the file lies in the folder walked, and is left out with a warning when it
// leads out of it. A model
// named twice is listed once; one whose path holds a TAB or a newline (which
// a manifest line can't carry) is listed with its refusal (unlistable).
// Throws ManifestError for a missing input, an OUT holding a TAB or a
// newline, a model that would be written over itself, or no model at all.
// Two models whose exports would write one file are each listed with a
// refusal naming every model it collides with and the names they share
// (collides); the others are listed as ever. With keepExtension the outputs
// keep the whole file name (Wuson.ac becomes Wuson.ac.obj, Wuson.acc
// Wuson.acc.obj), so models that differ only in their extension don't
// collide. Two exports collide when any of the names derived from their OBJ
// paths (the OBJ file, its MTL library, its texture folder) are equal with
// ASCII letters folded to lower case, as Windows and macOS compare them;
// with perPart also when one of them starts with the other's part-file
// prefix (the OBJ file's name up to where a part's name goes, and "_"),
// since the parts' names are known only once a model is read. A model whose
// path is not Unicode text is listed with its refusal and warned of on
// warnings, and takes no name; a folder without models is only warned about.
std::vector<ManifestEntry> ListModels(const boost::filesystem::path& outDir,
                                      const std::vector<boost::filesystem::path>& inputs,
                                      bool perPart, bool keepExtension,
                                      std::vector<std::string>& warnings);

// The manifest's text: "INPUT<TAB>OUTPUT\n" per model to convert, in UTF-8.
std::string ManifestText(const std::vector<ManifestEntry>& entries);

} // namespace orvex_export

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
// file name without its last extension. Paths are made absolute and tidied
// without resolving symbolic links; folders are walked in byte order of
// their paths, not through symbolic links to folders, leaving OUT out; a
// link to a file is a model. A model named twice is listed once. Throws
// ManifestError for a missing input, a path holding a TAB or a newline
// (which a manifest line can't carry), a model that would be written over
// itself, two models that would be written to one file, or no model at all.
// A folder without models is only warned about, on warnings.
std::vector<ManifestEntry> ListModels(const boost::filesystem::path& outDir,
                                      const std::vector<boost::filesystem::path>& inputs,
                                      std::vector<std::string>& warnings);

// The manifest's text: "INPUT<TAB>OUTPUT\n" per model, in UTF-8.
std::string ManifestText(const std::vector<ManifestEntry>& entries);

} // namespace orvex_export

#pragma once

#include "output/OutputSnapshot.h"

#include <boost/filesystem/path.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace orvex_export {

// A file or folder an export wrote, as the report lists it.
struct WrittenFile {
    // "obj", "mtl", "texture-folder" or "texture".
    std::string kind;
    boost::filesystem::path path;
    // 0 for the texture folder.
    std::uint64_t bytes = 0;
};

// The files an export to output wrote, found from what it wrote rather than
// from how the plug-in names them: the OBJ file at output, or under perPart
// the OBJ files beside it named as part files are (PartObjPath: the output's
// name with "_" and any part name inserted); then the MTL library each
// one's "mtllib" line names, and the texture folder and the images its
// "map_" lines lead to; each file only when this export wrote it, new or
// another file than `before` found there. OBJ files in the order of their names,
// each followed by its MTL file; the texture folder and its images last,
// each once. Files that are gone or can't be looked at are left out, and no
// error is thrown: the export's own failure is what counts.
std::vector<WrittenFile> FilesWritten(const boost::filesystem::path& output, bool perPart,
                                      const OutputSnapshot& before);

} // namespace orvex_export

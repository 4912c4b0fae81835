#pragma once

#include <boost/filesystem/path.hpp>

#include <cstdint>
#include <string>

namespace orvex_export {

// The JSON of a glTF file, told by its content as assimp tells it: a GLB
// file (magic "glTF", then a JSON chunk) or a file whose first byte that is
// no white space opens a JSON object.
struct GltfJson {
    // Empty for a file that is neither.
    std::string text;
    // The bytes of a GLB file's BIN chunk, which its first buffer without a
    // "uri" names; 0 without one.
    std::uint64_t binChunkBytes = 0;
};

// Reads no more than the JSON: a GLB chunk length past the file's end is
// cut at the end, and a file of another kind is not read whole.
GltfJson ReadGltfJson(const boost::filesystem::path& file);

} // namespace orvex_export

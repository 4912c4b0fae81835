#pragma once

#include "import/DirectMesh.h"

#include <memory>

namespace orvex_export {

class ChunkedFile;

// Reads a binary STL file in one pass into a DirectMesh that holds what
// assimp's STL reader would make of it: three vertices a facet, each with
// the facet's normal, the vertices in the file's order.
//
// Handled, and otherwise left to assimp (nullptr): a file assimp takes for
// binary (84 bytes and 50 a facet, to the byte), of at least one facet, with
// no "COLOR=" in its 80-byte header (Materialise's colours, which give the
// material its diffuse colour) and no facet whose attribute word has its top
// bit set (a facet colour). ASCII STL goes to assimp, as does a damaged
// file. Throws only what the file's progress callback throws.
class StlReader {
public:
    static std::unique_ptr<DirectMesh> Read(ChunkedFile& file);
};

} // namespace orvex_export

#pragma once

#include "import/DirectMesh.h"

#include <memory>

namespace orvex_export {

class ChunkedFile;

// Reads a PLY file, ASCII or binary of either byte order, in one pass into a
// DirectMesh that holds what assimp's PLY reader would make of it: the
// vertex element's positions, normals (nx, ny, nz), texture coordinates (u
// or s or tx or texture_u, and v or t or ty or texture_v) and whether it has
// colours (red or r, green or g, blue or b, alpha), each of them of any
// type; a component missing is 0. Other scalar and list properties are read
// past, as assimp reads past them. The faces are the face element's
// vertex_indices (or vertex_index) list.
//
// Handled, and otherwise left to assimp (nullptr): a header of "ply", a
// "format" line, comments before the first element only and none naming a
// TextureFile, then exactly a vertex element and a face element in that
// order, with properties of the types assimp knows, and "end_header"; header
// lines that end in '\n' or "\r\n"; at least one vertex and one face. Faces of
// 3 to 32767 corners that name vertices the file has, by an integer type; no
// "texcoord" list (per-corner texture coordinates), and with triangulate no
// face of more than three corners (assimp's triangulation then decides).
// Binary data must be whole; data that starts with a line feed is read as it
// is, where assimp's reader drops that byte and misreads the rest. ASCII data
// has one element per line, every value there, no empty line, no line end
// but '\n' or "\r\n", and a '\n' after the last line; values are read with
// the number parsers assimp's reader uses. Anything else, a damaged file included, goes to assimp,
// whose answer (its scene or its error) is the one the program gives.
//
// Counts are checked against the bytes the file has left before anything is
// reserved. Throws only what the file's progress callback throws.
class PlyReader {
public:
    static std::unique_ptr<DirectMesh> Read(ChunkedFile& file, bool triangulate);
};

} // namespace orvex_export

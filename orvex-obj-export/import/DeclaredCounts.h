#pragma once

#include <string>

namespace orvex_export {

// The formats whose header declares how many vertices, faces or facets
// follow, and whose assimp reader reserves memory or loops by those counts
// before it has read a single one.
enum class CountedFormat { Ply, Off, Stl };

// Throws ModelError naming the path when the header declares more elements
// than the file's size can hold, and for a PLY file whose header never ends
// (assimp's reader loops for ever looking for its end_header line). Each
// element is taken at the fewest bytes its format lets it take, so a file
// that holds what it declares always passes. Anything else odd about the
// header is left to assimp to judge.
void CheckDeclaredCounts(const std::string& utf8Path, CountedFormat format);

} // namespace orvex_export

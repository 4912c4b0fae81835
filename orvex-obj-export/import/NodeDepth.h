#pragma once

#include <string>

namespace orvex_export {

// The formats whose assimp readers build the node tree by recursion, one
// level of the machine's stack per level of the tree, before anything else
// could look at it.
// Gltf: glTF 1 and 2, as JSON or binary (GLB).
enum class NestedFormat { Gltf, Collada };

// Throws ModelError naming the path when the file's node tree is deeper
// than maxDepth levels, or (glTF) its nodes lead back to one of their own
// ancestors or its JSON nests deeper than assimp's recursive JSON parser
// can take: reading it would overflow the stack. Only the structure is
// looked at, without recursion; anything else odd about the file is left
// to assimp to judge.
void CheckNodeDepth(const std::string& utf8Path, NestedFormat format, unsigned maxDepth);

} // namespace orvex_export

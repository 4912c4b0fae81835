#pragma once

#include <string>

namespace orvex_export {

// Throws ModelError naming the path when a glTF file (JSON or GLB, told by
// its content; glTF 1 and 2) declares accessors its data can't hold, which
// assimp's reader would allocate for and fill before it looked: an
// accessor's elements past the end of its buffer view (its byteOffset, and
// each element but the last taking byteStride), sparse elements past the
// accessor's count or past their index and value views, and accessors
// without a buffer view (all-zero data, with sparse values or none) whose
// data together passes maxUnbackedDataFactor times the bytes of the file and
// its buffers. Each element is taken at the fewest bytes its type lets it
// take, so a file that holds what it declares always passes; what is
// missing or malformed is left to assimp to judge, and so are buffer views
// past their buffer's end, which assimp checks when an accessor it reads
// uses one (assimp's own test models hold unused views past the end).
// Expects a file whose JSON nesting has been checked (CheckNodeDepth).
void CheckGltfAccessors(const std::string& utf8Path);

// An accessor without a buffer view is a legitimate way to write zeros (a
// morph target whose few moved vertices are sparse), each the size of a
// mesh's vertex data; a face model's fifty-odd blend shapes take some 15
// times the bytes of its buffers. Past 64 times, a file of a few hundred
// bytes no longer becomes gigabytes of memory and OBJ text.
constexpr unsigned maxUnbackedDataFactor = 64;

} // namespace orvex_export

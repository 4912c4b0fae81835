#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace orvex_fuzz {

enum class ReadFormat { Ply, Stl };

// Reads the bytes as a file of the format with the program's direct reader
// (PlyReader, StlReader), and, where it takes the file, with assimp's reader
// too: the mesh and the material it read must be assimp's, value for value.
// Gives the differences found, none when the two agree or the direct reader
// left the file to assimp. Files it leaves are never given to assimp here:
// its readers have faults of their own on damaged input; nor is binary PLY
// data that starts with a line feed, which assimp's reader misreads. directlyRead, when
// given, tells whether the direct reader took the file.
std::vector<std::string> CompareDirectRead(const std::uint8_t* data, std::size_t size,
                                           ReadFormat format, bool* directlyRead = nullptr);

} // namespace orvex_fuzz

#pragma once

#include "writer/LineFormatter.h"

#include <cstdint>
#include <cstring>
#include <string_view>

namespace Orvex {

// The lines of a mesh group that are formatted by the thousand, on the
// calling thread or on a writer thread: point lines and face lines.

struct Point {
    double x;
    double y;
    double z;
};

// "%lu" of index + base in 32-bit arithmetic: the OBJ number of a 0-based
// index of the current group.
inline std::uint32_t ObjNumber(int index, std::uint32_t base) {
    return static_cast<std::uint32_t>(index) + base;
}

// A "v", "vt" or "vn" line: the keyword with its space, and three numbers,
// formatted in one room of the line.
inline void PointLine(LineFormatter& line, std::string_view keyword, const Point& point) {
    constexpr std::size_t maxNumbersLength = 3 * (LineFormatter::maxRealLength + 1);
    static_assert(maxNumbersLength + 3 <= LineFormatter::maxRoom);
    char* out = line.Room(keyword.size() + maxNumbersLength);
    std::memcpy(out, keyword.data(), keyword.size());
    out = LineFormatter::FormatReal(out + keyword.size(), point.x);
    *out++ = ' ';
    out = LineFormatter::FormatReal(out, point.y);
    *out++ = ' ';
    out = LineFormatter::FormatReal(out, point.z);
    line.Commit(out);
    line.EndLine();
}

// The longest corner of a face line: three 10-digit numbers, "/" and "//"
// at most, and the space before the next corner.
constexpr std::size_t maxCornerLength = 3 * 10 + 3 + 1;

// One "f" line of cornerCount corners, their numbers given by corners's
// Vertex(j), and Texture(j) and Normal(j) where the facet has them.
template <class Corners>
void WriteFaceLine(LineFormatter& line, std::uint32_t cornerCount, bool hasTexture, bool hasNormal,
                   const Corners& corners) {
    line.Text("f ");
    for (std::uint32_t j = 0; j < cornerCount; ++j) {
        char* out = line.Room(maxCornerLength);
        out = LineFormatter::FormatUnsigned(out, corners.Vertex(j));
        if (hasTexture) {
            *out++ = '/';
            out = LineFormatter::FormatUnsigned(out, corners.Texture(j));
        }
        if (hasNormal) {
            *out++ = '/';
            if (!hasTexture) {
                *out++ = '/';
            }
            out = LineFormatter::FormatUnsigned(out, corners.Normal(j));
        }
        if (j + 1 < cornerCount) {
            *out++ = ' ';
        }
        line.Commit(out);
    }
    line.EndLine();
}

// A host facet's corners, numbered from the group's bases. The bases are
// copies the compiler can keep in registers: every character written through
// a char pointer might otherwise change the caller's.
struct HostCorners {
    const int* vertexIndices;
    const int* textureIndices;
    const int* normalIndices;
    std::uint32_t vertexBase;
    std::uint32_t uvBase;
    std::uint32_t normalBase;

    std::uint32_t Vertex(std::uint32_t j) const { return ObjNumber(vertexIndices[j], vertexBase); }
    std::uint32_t Texture(std::uint32_t j) const { return ObjNumber(textureIndices[j], uvBase); }
    std::uint32_t Normal(std::uint32_t j) const { return ObjNumber(normalIndices[j], normalBase); }
};

} // namespace Orvex

#pragma once

#include <cstdint>

namespace Orvex {

// A wavy rectangular sheet of columns × rows cells, two triangles per cell,
// with smooth normals and texture coordinates in model units. Positions and
// normals vary in every digit that "%f" writes, so formatting is measured on
// realistic numbers rather than on round ones. The benchmark scenes and the
// PLY model of the whole-process comparison are both made from it.
class SyntheticGrid {
public:
    struct Point {
        double x;
        double y;
        double z;
    };
    struct Uv {
        double u;
        double v;
    };

    // origin shifts the sheet along x, so that the pieces of a many-mesh scene
    // lie side by side.
    SyntheticGrid(std::uint32_t columns, std::uint32_t rows, double origin = 0.0)
        : columns_(columns), rows_(rows), origin_(origin) {}

    std::uint32_t VertexCount() const { return (columns_ + 1) * (rows_ + 1); }
    std::uint32_t TriangleCount() const { return 2 * columns_ * rows_; }

    // Vertices are numbered row by row; normals and texture vertices share
    // the vertex numbering.
    Point Position(std::uint32_t vertex) const;
    Point Normal(std::uint32_t vertex) const;
    Uv TextureVertex(std::uint32_t vertex) const;
    // The three 0-based corners of a triangle, counter-clockwise seen from +z.
    void Triangle(std::uint32_t triangle, std::uint32_t corners[3]) const;

private:
    std::uint32_t columns_;
    std::uint32_t rows_;
    double origin_;
};

} // namespace Orvex

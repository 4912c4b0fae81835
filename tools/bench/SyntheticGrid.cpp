/*
 * Computes a height field over a regular grid, point by point from the vertex number, and stores
 * no vertices. Normal and TextureVertex start from Position, so the three agree for one number.
 */
#include "SyntheticGrid.h"

#include <cmath>

namespace Orvex {

namespace {

// Cell size and the waves of the height field z = amplitude·sin(a·x)·cos(b·y).
// The odd constants keep the decimals of neighbouring vertices unrelated.
constexpr double cellSize = 0.0731;
constexpr double amplitude = 2.5;
constexpr double waveX = 0.37;
constexpr double waveY = 0.53;

} // namespace

SyntheticGrid::Point SyntheticGrid::Position(std::uint32_t vertex) const {
    const double x = origin_ + (vertex % (columns_ + 1)) * cellSize;
    const double y = (vertex / (columns_ + 1)) * cellSize;
    return {x, y, amplitude * std::sin(waveX * x) * std::cos(waveY * y)};
}

// The normal of z = f(x, y) is (-dz/dx, -dz/dy, 1) scaled to unit length; the 1 under the root
// keeps the length from being zero.
SyntheticGrid::Point SyntheticGrid::Normal(std::uint32_t vertex) const {
    const Point p = Position(vertex);
    const double dzdx = amplitude * waveX * std::cos(waveX * p.x) * std::cos(waveY * p.y);
    const double dzdy = -amplitude * waveY * std::sin(waveX * p.x) * std::sin(waveY * p.y);
    const double length = std::sqrt(dzdx * dzdx + dzdy * dzdy + 1.0);
    return {-dzdx / length, -dzdy / length, 1.0 / length};
}

SyntheticGrid::Uv SyntheticGrid::TextureVertex(std::uint32_t vertex) const {
    const Point p = Position(vertex);
    return {p.x, p.y};
}

// A row has one more vertex than cells. With 3 columns, triangle 9 is the upper half of cell 4:
// lowerLeft is 1 * 4 + 1 = 5, upperLeft 9, and the corners are 5, 10, 9.
void SyntheticGrid::Triangle(std::uint32_t triangle, std::uint32_t corners[3]) const {
    const std::uint32_t cell = triangle / 2;
    const std::uint32_t lowerLeft = (cell / columns_) * (columns_ + 1) + cell % columns_;
    const std::uint32_t upperLeft = lowerLeft + columns_ + 1;
    if (triangle % 2 == 0) {
        corners[0] = lowerLeft;
        corners[1] = lowerLeft + 1;
        corners[2] = upperLeft + 1;
    } else {
        corners[0] = lowerLeft;
        corners[1] = upperLeft + 1;
        corners[2] = upperLeft;
    }
}

} // namespace Orvex

#pragma once

#include <assimp/matrix4x4.h>

#include <cstdint>
#include <string>

namespace orvex_export {

class PolygonIndex;
class VertexValues;
struct ExportWarning;

// What a --scale factor does to the positions as written, gathered over every
// mesh instance: it may take a coordinate past what a double's digits hold
// (a refusal), or make distinct positions one in six decimals (a warning).
class ScaledPositions {
public:
    // Coordinates of a larger magnitude have no digits left for a decimal.
    static constexpr double largestCoordinate = 1e15;

    explicit ScaledPositions(double scale) : scale_(scale) {}

    // The instance's vertices that its kept faces use (those the index
    // uses), as written with the scale (scaled) and as they would be
    // without it (unscaled). Throws UsageError when a scaled coordinate lies
    // past largestCoordinate.
    void Add(const VertexValues& scaled, const VertexValues& unscaled, const PolygonIndex& index);

    // The warning about the model at modelPath when the scale made distinct
    // positions one; false when it didn't.
    bool CollapseWarning(const std::string& modelPath, ExportWarning& warning) const;

private:
    double scale_;
    std::uint64_t distinctUnscaled_ = 0;
    std::uint64_t distinctScaled_ = 0;
    bool anyNonZero_ = false;
};

} // namespace orvex_export

#include "conversion/ScaledPositions.h"

#include "base/ExportWarning.h"
#include "base/UsageError.h"
#include "conversion/PolygonIndex.h"
#include "conversion/PrintedNumber.h"
#include "conversion/VertexValues.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <locale>
#include <sstream>
#include <vector>

namespace orvex_export {

namespace {

using PositionKey = std::array<std::uint64_t, 3>;

PositionKey KeyOf(const Orvex::MeshPoint3D& point) {
    return {PrintedNumberKey(point.x), PrintedNumberKey(point.y), PrintedNumberKey(point.z)};
}

std::uint64_t DistinctCount(std::vector<PositionKey>& keys) {
    std::sort(keys.begin(), keys.end());
    return static_cast<std::uint64_t>(std::unique(keys.begin(), keys.end()) - keys.begin());
}

// The factor as typed in the usual short form, in every locale.
std::string ScaleText(double scale) {
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text << scale;
    return text.str();
}

} // namespace

void ScaledPositions::Add(const VertexValues& scaled, const VertexValues& unscaled,
                          const PolygonIndex& index) {
    std::vector<PositionKey> scaledKeys;
    std::vector<PositionKey> unscaledKeys;
    const auto vertexCount = static_cast<std::uint32_t>(scaled.VertexCount());
    for (std::uint32_t v = 0; v < vertexCount; ++v) {
        if (!index.Uses(v)) {
            continue;
        }
        const Orvex::MeshPoint3D point = scaled.Position(v);
        for (const double coordinate : {point.x, point.y, point.z}) {
            if (std::isfinite(coordinate) && std::fabs(coordinate) > largestCoordinate) {
                std::ostringstream shown;
                shown.imbue(std::locale::classic());
                shown << coordinate;
                throw UsageError("--scale " + ScaleText(scale_) +
                                 " takes a coordinate of the model to " + shown.str() +
                                 ", past 1e15, where a double has no digits left for the decimals "
                                 "written; choose a "
                                 "smaller factor");
            }
        }
        scaledKeys.push_back(KeyOf(point));
        unscaledKeys.push_back(KeyOf(unscaled.Position(v)));
    }
    for (const PositionKey& key : scaledKeys) {
        // Keys 0 and 1 are "0.000000" and "-0.000000".
        anyNonZero_ = anyNonZero_ || key[0] > 1 || key[1] > 1 || key[2] > 1;
    }
    distinctScaled_ += DistinctCount(scaledKeys);
    distinctUnscaled_ += DistinctCount(unscaledKeys);
}

bool ScaledPositions::CollapseWarning(const std::string& modelPath, ExportWarning& warning) const {
    if (distinctScaled_ >= distinctUnscaled_ || distinctUnscaled_ == 0) {
        return false;
    }
    const std::string scale = "--scale " + ScaleText(scale_);
    warning.kind = "scale-collapse";
    warning.message =
        anyNonZero_
            ? scale + " writes " + std::to_string(distinctUnscaled_) + " distinct positions as " +
                  std::to_string(distinctScaled_) +
                  ": OBJ files hold six decimals, and vertices that differ less become one"
            : scale + " writes every coordinate as 0 (" + std::to_string(distinctUnscaled_) +
                  " distinct positions become one): OBJ files hold six decimals";
    warning.path = modelPath;
    warning.leftOut = true;
    return true;
}

} // namespace orvex_export

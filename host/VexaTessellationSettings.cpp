/*
 * Reads and writes the two tessellation limits that consist of a number and a relative flag,
 * handling both parts in one call so that they stay in step. Numbers are stored as given,
 * including negative ones.
 */
#include "VexaTessellationSettings.h"

namespace Orvex {

double VexaTessellationSettings::SurfaceTolerance(bool& isRelative) const {
    isRelative = surfaceToleranceRelative_;
    return surfaceTolerance_;
}

double VexaTessellationSettings::MaxEdgeLength(bool& isRelative) const {
    isRelative = maxEdgeLengthRelative_;
    return maxEdgeLength_;
}

void EditableVexaTessellationSettings::SetSurfaceTolerance(double tolerance, bool isRelative) {
    surfaceTolerance_ = tolerance;
    surfaceToleranceRelative_ = isRelative;
}

void EditableVexaTessellationSettings::SetMaxEdgeLength(double length, bool isRelative) {
    maxEdgeLength_ = length;
    maxEdgeLengthRelative_ = isRelative;
}

} // namespace Orvex

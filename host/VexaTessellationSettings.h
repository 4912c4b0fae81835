#pragma once

#include "OrvexApiExport.h"

namespace Orvex {

// How the host tessellates solids into polygon meshes. A negative value means
// "not set": the host's own choice applies.
//
// Defaults: surface tolerance 0.1 (absolute, flag false), normal tolerance 15
// degrees, maximum edge length not set (-1, flag false), grid aspect ratio not
// set (-1), not quad-dominant.
class ORVEX_API VexaTessellationSettings {
public:
    VexaTessellationSettings() = default;
    VexaTessellationSettings(const VexaTessellationSettings&) = default;
    VexaTessellationSettings& operator=(const VexaTessellationSettings&) = default;
    virtual ~VexaTessellationSettings() = default;

    // isRelative receives whether the tolerance is relative to the model size.
    double SurfaceTolerance(bool& isRelative) const;
    double NormalTolerance() const { return normalTolerance_; }
    // isRelative receives whether the length is relative to the model size.
    double MaxEdgeLength(bool& isRelative) const;
    double GridAspectRatio() const { return gridAspectRatio_; }
    bool QuadDominant() const { return quadDominant_; }

protected:
    double surfaceTolerance_ = 0.1;
    bool surfaceToleranceRelative_ = false;
    double normalTolerance_ = 15.0;
    double maxEdgeLength_ = -1.0;
    bool maxEdgeLengthRelative_ = false;
    double gridAspectRatio_ = -1.0;
    bool quadDominant_ = false;
};

class ORVEX_API EditableVexaTessellationSettings : public VexaTessellationSettings {
public:
    EditableVexaTessellationSettings() = default;
    explicit EditableVexaTessellationSettings(const VexaTessellationSettings& other)
        : VexaTessellationSettings(other) {}

    void SetSurfaceTolerance(double tolerance, bool isRelative);
    void SetNormalTolerance(double tolerance) { normalTolerance_ = tolerance; }
    void SetMaxEdgeLength(double length, bool isRelative);
    void SetGridAspectRatio(double ratio) { gridAspectRatio_ = ratio; }
    void SetQuadDominant(bool quadDominant) { quadDominant_ = quadDominant; }
};

} // namespace Orvex

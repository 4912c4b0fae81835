#pragma once

namespace Orvex {

// What the host does when it flushes transforms into geometry.
// Default: the transforms of leaf geometry are kept.
class FlushTransformSettings {
public:
    FlushTransformSettings() = default;
    FlushTransformSettings(const FlushTransformSettings&) = default;
    FlushTransformSettings& operator=(const FlushTransformSettings&) = default;
    virtual ~FlushTransformSettings() = default;

    bool FlushLeafGeometryTransform() const { return flushLeafGeometryTransform_; }

protected:
    bool flushLeafGeometryTransform_ = false;
};

class EditableFlushTransformSettings : public FlushTransformSettings {
public:
    void SetFlushLeafGeometryTransform(bool flush) { flushLeafGeometryTransform_ = flush; }
};

} // namespace Orvex

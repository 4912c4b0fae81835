#pragma once

#include "OrvexApiExport.h"

#include "FlattenSettings.h"
#include "FlushTransformSettings.h"
#include "UnitScaleSettings.h"
#include "VexaTessellationSettings.h"

#include <memory>

namespace Orvex {

// The modeling services a consumer asks the host to apply to the scene before
// it reaches the consumer (IConsumer::CustomizedServices).
//
// Defaults: no conversion, no tessellation, polygon meshes triangulated, no
// flattening (default FlattenSettings), no unit-scale settings (null), no
// transform flush (default FlushTransformSettings). The tessellation settings
// object always exists and holds its defaults until edited.
class ORVEX_API ModelingServiceSettings {
public:
    ModelingServiceSettings();
    ModelingServiceSettings(const ModelingServiceSettings& other);
    ModelingServiceSettings& operator=(const ModelingServiceSettings& other);
    virtual ~ModelingServiceSettings();

    bool WantVexaConversion() const { return wantConversion_; }
    bool WantTriangulatePolygonMesh() const { return wantTriangulate_; }
    bool WantVexaTessellation() const { return wantTessellation_; }
    const Orvex::VexaTessellationSettings* TessellationSettings() const;
    const Orvex::FlattenSettings* FlattenSettings() const;
    // Null until unit-scale settings are created.
    const Orvex::UnitScaleSettings* UnitScaleSettings() const;
    bool WantFlushTransform() const { return wantFlushTransform_; }
    const Orvex::FlushTransformSettings* FlushTransformSettings() const;

protected:
    bool wantConversion_ = false;
    bool wantTriangulate_ = true;
    bool wantTessellation_ = false;
    bool wantFlushTransform_ = false;
    std::unique_ptr<EditableVexaTessellationSettings> tessellation_;
    std::unique_ptr<EditableFlattenSettings> flatten_;
    std::unique_ptr<EditableUnitScaleSettings> unitScale_;
    std::unique_ptr<EditableFlushTransformSettings> flushTransform_;
};

class ORVEX_API EditableModelingServiceSettings : public ModelingServiceSettings {
public:
    EditableModelingServiceSettings() = default;

    void SetWantVexaConversion(bool want) { wantConversion_ = want; }
    void SetWantTriangulatePolygonMesh(bool want) { wantTriangulate_ = want; }
    void SetWantVexaTessellation(bool want) { wantTessellation_ = want; }
    // The request's own tessellation settings, to edit in place.
    EditableVexaTessellationSettings* TessellationSettings() { return tessellation_.get(); }
    // Stores a copy; null resets to the default flatten settings.
    void SetFlattenSettings(const EditableFlattenSettings* settings);
    // Creates the unit-scale settings of a format that stores one unit for the
    // whole file: a copy of source (defaults when source is null), marked
    // IsForOneUnitFormat.
    void CreateUnitScaleSettingsForOneUnitFormat(const Orvex::UnitScaleSettings* source);
    void SetWantFlushTransform(bool want) { wantFlushTransform_ = want; }
    EditableFlushTransformSettings* FlushTransformSettings() { return flushTransform_.get(); }

    using ModelingServiceSettings::FlattenSettings;
    using ModelingServiceSettings::FlushTransformSettings;
    using ModelingServiceSettings::TessellationSettings;
    using ModelingServiceSettings::UnitScaleSettings;
};

} // namespace Orvex

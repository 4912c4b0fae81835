#pragma once

#include "OrvexEnums.h"

namespace Orvex {

// How the host scales lengths into the consumer's unit.
// Defaults: no scaling wanted, target unit millimetre, factor 1.
class UnitScaleSettings {
public:
    UnitScaleSettings() = default;
    UnitScaleSettings(const UnitScaleSettings&) = default;
    UnitScaleSettings& operator=(const UnitScaleSettings&) = default;
    virtual ~UnitScaleSettings() = default;

    bool WantUnitScale() const { return wantUnitScale_; }
    LengthUnitEnum TargetUnit() const { return targetUnit_; }
    double ScaleFactor() const { return scaleFactor_; }
    // Whether the settings were made for a format that stores one unit for
    // the whole file (see EditableModelingServiceSettings).
    bool IsForOneUnitFormat() const { return forOneUnitFormat_; }

protected:
    bool wantUnitScale_ = false;
    LengthUnitEnum targetUnit_ = LengthUnitMillimeter;
    double scaleFactor_ = 1.0;
    bool forOneUnitFormat_ = false;
};

class EditableUnitScaleSettings : public UnitScaleSettings {
public:
    EditableUnitScaleSettings() = default;
    explicit EditableUnitScaleSettings(const UnitScaleSettings& other) : UnitScaleSettings(other) {}

    void SetWantUnitScale(bool want) { wantUnitScale_ = want; }
    void SetTargetUnit(LengthUnitEnum unit) { targetUnit_ = unit; }
    void SetScaleFactor(double factor) { scaleFactor_ = factor; }
    void SetForOneUnitFormat(bool forOneUnit) { forOneUnitFormat_ = forOneUnit; }
};

} // namespace Orvex

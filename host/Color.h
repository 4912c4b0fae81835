#pragma once

#include "OrvexApiExport.h"

namespace Orvex {

// An RGB colour. The fractions are the stored values; the integer channels
// follow from them as round(fraction * 255), clamped to 0..255 (NaN gives 0).
class ORVEX_API Color {
public:
    // Black.
    Color() = default;
    Color(double red, double green, double blue) : red_(red), green_(green), blue_(blue) {}

    double FractionRed() const { return red_; }
    double FractionGreen() const { return green_; }
    double FractionBlue() const { return blue_; }
    int Red() const;
    int Green() const;
    int Blue() const;

    bool operator==(const Color& other) const {
        return red_ == other.red_ && green_ == other.green_ && blue_ == other.blue_;
    }

private:
    double red_ = 0.0;
    double green_ = 0.0;
    double blue_ = 0.0;
};

} // namespace Orvex

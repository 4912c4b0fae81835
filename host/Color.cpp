/*
 * Turns stored colour fractions into integer channels on each call, through one shared
 * clamp-and-round helper.
 */
#include "Color.h"

#include <cmath>

namespace Orvex {

namespace {

int ToChannel(double fraction) {
    // The negated test also catches NaN, which compares false with everything.
    if (!(fraction > 0.0)) {
        return 0;
    }
    if (fraction >= 1.0) {
        return 255;
    }
    // lround takes halves away from zero: 0.5 gives 127.5, then 128.
    return static_cast<int>(std::lround(fraction * 255.0));
}

} // namespace

int Color::Red() const {
    return ToChannel(red_);
}
int Color::Green() const {
    return ToChannel(green_);
}
int Color::Blue() const {
    return ToChannel(blue_);
}

} // namespace Orvex

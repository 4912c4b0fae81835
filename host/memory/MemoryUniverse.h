/*
 * Supplies the scene's colours: an optional default and a fallback that is present from
 * construction, for consumers to use when the default is missing.
 */
#pragma once

#include "IUniverse.h"

#include <optional>

namespace Orvex {

class MemoryUniverse : public IUniverse {
public:
    IsValueSpecifiedEnum DefaultColor(Color& color) const override {
        if (!defaultColor) {
            return ValueNotSpecified;
        }
        color = *defaultColor;
        return ValueSpecified;
    }
    // Reports ValueSpecified on every call, so a caller that falls back to it ends up with a
    // colour.
    IsValueSpecifiedEnum FallbackColor(Color& color) const override {
        color = fallbackColor;
        return ValueSpecified;
    }

    std::optional<Color> defaultColor;
    // The framework's light grey.
    Color fallbackColor{0.8, 0.8, 0.8};
};

} // namespace Orvex

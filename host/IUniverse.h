#pragma once

#include "Color.h"
#include "OrvexEnums.h"

namespace Orvex {

// Translation-wide facts about the scene.
class IUniverse {
public:
    virtual ~IUniverse() = default;

    // The colour of objects without a colour of their own, when the source
    // model gives one.
    virtual IsValueSpecifiedEnum DefaultColor(Color& color) const = 0;
    // The framework's own choice when the model gives no default colour.
    virtual IsValueSpecifiedEnum FallbackColor(Color& color) const = 0;
};

} // namespace Orvex

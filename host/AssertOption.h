#pragma once

#include "OrvexApiExport.h"

namespace Orvex {

// Whether the framework's internal assertions report. Callers ask at their
// assertion points; in this framework nothing is reported either way.
class ORVEX_API AssertOption {
public:
    static bool IsAssertEnabled();
    static void SetAssertEnabled(bool enabled);
};

} // namespace Orvex

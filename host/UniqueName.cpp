/*
 * Finds an unused name by inserting candidates into a set until an insert succeeds, with a counter
 * per repeated name to avoid retrying low numbers.
 */
#include "UniqueName.h"

#include <string>

namespace Orvex {

UTF16String UniqueName::MakeUniqueName(const UTF16String& name) {
    if (name.IsEmpty()) {
        return name;
    }
    if (handedOut_.insert(name).second) {
        return name;
    }
    unsigned long& next = nextVariant_[name];
    if (next == 0) {
        next = 1;
    }
    for (;; ++next) {
        UTF16String variant = name + delimiter_ + std::to_wstring(next).c_str();
        if (handedOut_.insert(variant).second) {
            // next refers to the map entry, so this stores where the following repeat starts.
            ++next;
            return variant;
        }
    }
}

} // namespace Orvex

#pragma once

#include "UTF16String.h"

#include <set>
#include <string>

namespace Orvex {

// The paths a consumer writes or has set aside over its life (OBJ files, MTL
// libraries, the texture folder), compared under case folding (FoldCase) as
// Windows and macOS compare names, so that no two of its files ever share one.
class WrittenPaths {
public:
    // True when path, in any case of its letters, is already held.
    bool Holds(const UTF16String& path) const;
    // Holds path from now on.
    void Add(const UTF16String& path);

private:
    std::set<std::wstring> folded_;
};

} // namespace Orvex

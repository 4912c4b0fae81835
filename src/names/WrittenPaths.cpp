#include "names/WrittenPaths.h"

#include "names/CaseFolding.h"

namespace Orvex {

bool WrittenPaths::Holds(const UTF16String& path) const {
    return folded_.count(FoldCase(path.Str())) != 0;
}

void WrittenPaths::Add(const UTF16String& path) {
    folded_.insert(FoldCase(path.Str()));
}

} // namespace Orvex

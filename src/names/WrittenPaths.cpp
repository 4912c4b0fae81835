/*
 * Folds each path both when storing it and when looking it up, so spellings differing only in
 * ASCII case match.
 */
#include "names/WrittenPaths.h"

#include "names/DerivedNames.h"

namespace Orvex {

bool WrittenPaths::Holds(const UTF16String& path) const {
    return folded_.count(FoldAsciiCase(path.Str())) != 0;
}

void WrittenPaths::Add(const UTF16String& path) {
    folded_.insert(FoldAsciiCase(path.Str()));
}

} // namespace Orvex

#pragma once

#include "OrvexApiExport.h"

#include "UTF16String.h"

#include <map>
#include <set>

namespace Orvex {

// Hands out names that it has never handed out before, over its whole life.
//
// The first request for a name gives the name itself. A repeated name gives
// the first free variant name + delimiter + n, for n = 1, 2, ..., skipping
// variants that were handed out already, also as plain names: with "_", the
// requests "A", "A", "A_1" give "A", "A_1", "A_1_1".
//
// The empty name means "no name": it is given back empty every time and
// reserves nothing, so callers can put a fallback of their own in its place.
class ORVEX_API UniqueName {
public:
    UniqueName() = default;
    UniqueName(const UniqueName&) = delete;
    UniqueName& operator=(const UniqueName&) = delete;

    // The default delimiter is "_".
    void SetDelimiter(const UTF16String& delimiter) { delimiter_ = delimiter; }
    UTF16String MakeUniqueName(const UTF16String& name);

private:
    UTF16String delimiter_{L"_"};
    std::set<UTF16String> handedOut_;
    // The next variant number worth trying for each repeated name.
    std::map<UTF16String, unsigned long> nextVariant_;
};

} // namespace Orvex

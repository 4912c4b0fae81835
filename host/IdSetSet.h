#pragma once

#include "IdSet.h"

#include <cstdint>
#include <vector>

namespace Orvex {

// IdSets by index; a polygon mesh's facet styles are indices into one of these.
class IdSetSet {
public:
    IdSetSet() = default;

    std::uint32_t Size() const { return static_cast<std::uint32_t>(sets_.size()); }
    // index must be below Size().
    const IdSet& At(std::uint32_t index) const { return sets_[index]; }
    const IdSet& operator[](std::uint32_t index) const { return sets_[index]; }
    void Add(const IdSet& set) { sets_.push_back(set); }
    void Clear() { sets_.clear(); }

private:
    std::vector<IdSet> sets_;
};

} // namespace Orvex

#pragma once

#include "OrvexApiExport.h"

#include "UTF8String.h"

#include <cstdint>
#include <set>
#include <vector>

namespace Orvex {

// Ids by index, each at most once, in the order they were added.
class ORVEX_API IdSet {
public:
    IdSet() = default;

    std::uint32_t Size() const { return static_cast<std::uint32_t>(ids_.size()); }
    bool IsEmpty() const { return ids_.empty(); }
    // index must be below Size().
    const UTF8String& At(std::uint32_t index) const { return ids_[index]; }
    bool Contains(const UTF8String& id) const { return index_.count(id) != 0; }
    // Appends the id unless it is present already; returns whether it was added.
    bool AddWithUniquenessCheck(const UTF8String& id);

private:
    std::vector<UTF8String> ids_;
    std::set<UTF8String> index_;
};

} // namespace Orvex

#pragma once

#include "ISceneObject.h"
#include "IdSet.h"
#include "TypesafeId.h"

#include <cstdint>

namespace Orvex {

class IPart : public ISceneObject {
public:
    virtual std::uint64_t ChildCount() const = 0;
    // index must be below ChildCount().
    virtual PartChildId Child(std::uint64_t index) const = 0;
    // Ids of the part's render styles, the part's own first.
    virtual IdSet RenderStyleIds() const = 0;
};

} // namespace Orvex

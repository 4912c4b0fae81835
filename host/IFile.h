#pragma once

#include "ISceneObject.h"
#include "TypesafeId.h"

#include <cstdint>

namespace Orvex {

// The source file of a translation; its children are top-level objects.
class IFile : public ISceneObject {
public:
    virtual std::uint64_t ChildCount() const = 0;
    // index must be below ChildCount().
    virtual FileChildId Child(std::uint64_t index) const = 0;
};

} // namespace Orvex

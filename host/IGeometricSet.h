#pragma once

#include "ISceneObject.h"
#include "TypesafeId.h"

#include <cstdint>

namespace Orvex {

// A container of geometry, such as several meshes of one body.
class IGeometricSet : public ISceneObject {
public:
    virtual std::uint64_t ChildCount() const = 0;
    // index must be below ChildCount().
    virtual GeometricSetChildId Child(std::uint64_t index) const = 0;
};

} // namespace Orvex

/*
 * Holds a geometric set's id, name and child ids in public, directly editable fields and answers
 * the IGeometricSet queries from them.
 */
#pragma once

#include "IGeometricSet.h"

#include <vector>

namespace Orvex {

class MemoryGeometricSet : public IGeometricSet {
public:
    MemoryGeometricSet() = default;
    MemoryGeometricSet(UTF8String setId, UTF16String setName)
        : id(std::move(setId)), name(std::move(setName)) {}

    UTF8String Id() const override { return id; }
    UTF16String Name() const override { return name; }
    std::uint64_t ChildCount() const override { return children.size(); }
    // Wraps the stored id in a new typed id; index must be below ChildCount().
    GeometricSetChildId Child(std::uint64_t index) const override {
        return GeometricSetChildId(children[index]);
    }

    UTF8String id;
    UTF16String name;
    std::vector<UTF8String> children;
};

} // namespace Orvex

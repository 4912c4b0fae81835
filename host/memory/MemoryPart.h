/*
 * Answers the part interface's reads from public fields that scene-building code fills in
 * directly; children are stored as plain ids and wrapped in PartChildId only when asked for.
 */
#pragma once

#include "IPart.h"

#include <vector>

namespace Orvex {

class MemoryPart : public IPart {
public:
    MemoryPart() = default;
    MemoryPart(UTF8String partId, UTF16String partName)
        : id(std::move(partId)), name(std::move(partName)) {}

    UTF8String Id() const override { return id; }
    UTF16String Name() const override { return name; }
    std::uint64_t ChildCount() const override { return children.size(); }
    // index must be below ChildCount(), since the vector access isn't range-checked.
    PartChildId Child(std::uint64_t index) const override { return PartChildId(children[index]); }
    IdSet RenderStyleIds() const override { return renderStyleIds; }

    UTF8String id;
    UTF16String name;
    std::vector<UTF8String> children;
    IdSet renderStyleIds;
};

} // namespace Orvex

#pragma once

#include "MemoryTextureCoordinateSet.h"

#include <cstdint>
#include <set>

namespace orvex_test {

// Texture vertices held in memory, some of which the host can't read: for
// the indices in unreadable, TextureVertex2D and TextureVertex3D answer 0.
class FailingTextureCoordinateSet : public Orvex::MemoryTextureCoordinateSet {
public:
    using MemoryTextureCoordinateSet::MemoryTextureCoordinateSet;

    int TextureVertex2D(std::uint32_t index, Orvex::MeshTextureVertex2D& vertex) const override {
        return unreadable.count(index) != 0
                   ? 0
                   : MemoryTextureCoordinateSet::TextureVertex2D(index, vertex);
    }
    int TextureVertex3D(std::uint32_t index, Orvex::MeshTextureVertex3D& vertex) const override {
        return unreadable.count(index) != 0
                   ? 0
                   : MemoryTextureCoordinateSet::TextureVertex3D(index, vertex);
    }

    std::set<std::uint32_t> unreadable;
};

} // namespace orvex_test

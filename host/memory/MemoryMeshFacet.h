#pragma once

#include "IMeshFacet.h"

#include <vector>

namespace Orvex {

// One polygon; normalIndices and textureIndices are either empty or have one
// entry per corner.
class MemoryMeshFacet : public IMeshFacet {
public:
    std::uint32_t IndexCount() const override {
        return static_cast<std::uint32_t>(vertexIndices.size());
    }
    const int* VertexIndices() const override { return vertexIndices.data(); }
    const int* NormalIndices() const override {
        return normalIndices.empty() ? nullptr : normalIndices.data();
    }
    void TextureIndices(std::uint32_t& setCount, std::uint32_t& stride,
                        const int*& indices) const override {
        setCount = textureIndices.empty() ? 0 : 1;
        stride = IndexCount();
        indices = textureIndices.empty() ? nullptr : textureIndices.data();
    }

    std::vector<int> vertexIndices;
    std::vector<int> normalIndices;
    std::vector<int> textureIndices;
};

} // namespace Orvex

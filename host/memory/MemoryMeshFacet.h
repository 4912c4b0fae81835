#pragma once

#include "IMeshFacet.h"

#include <vector>

namespace Orvex {

// One polygon; normalIndices and textureIndices are either empty or have one
// entry per corner. A facet whose corners carry their normal and texture
// vertex under the vertex's own index (as every mesh read by assimp does) sets
// normalsByVertex or textureByVertex instead of repeating vertexIndices, which
// saves two arrays per facet of a large model.
class MemoryMeshFacet : public IMeshFacet {
public:
    std::uint32_t IndexCount() const override {
        return static_cast<std::uint32_t>(vertexIndices.size());
    }
    const int* VertexIndices() const override { return vertexIndices.data(); }
    const int* NormalIndices() const override {
        if (normalsByVertex) {
            return vertexIndices.data();
        }
        return normalIndices.empty() ? nullptr : normalIndices.data();
    }
    void TextureIndices(std::uint32_t& setCount, std::uint32_t& stride,
                        const int*& indices) const override {
        const std::vector<int>& texture = textureByVertex ? vertexIndices : textureIndices;
        setCount = texture.empty() ? 0 : 1;
        stride = IndexCount();
        indices = texture.empty() ? nullptr : texture.data();
    }

    std::vector<int> vertexIndices;
    std::vector<int> normalIndices;
    std::vector<int> textureIndices;
    bool normalsByVertex = false;
    bool textureByVertex = false;
};

} // namespace Orvex

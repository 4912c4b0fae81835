/*
 * Stores texture vertices with three components whatever the set's dimension, and serves them
 * through a 2-D and a 3-D read. Both reads check the index and return 1 on success or 0 past the
 * end.
 */
#pragma once

#include "IMeshTextureCoordinateSet.h"

#include <vector>

namespace Orvex {

// Texture vertices held in memory; a 2-D set ignores w.
class MemoryTextureCoordinateSet : public IMeshTextureCoordinateSet {
public:
    explicit MemoryTextureCoordinateSet(std::uint32_t setDimension = 2) : dimension(setDimension) {}

    std::uint32_t Dimension() const override { return dimension; }
    std::uint32_t TextureVertexCount() const override {
        return static_cast<std::uint32_t>(vertices.size());
    }
    int TextureVertex2D(std::uint32_t index, MeshTextureVertex2D& vertex) const override {
        if (index >= vertices.size()) {
            // vertex is left untouched on failure.
            return 0;
        }
        vertex.u = vertices[index].u;
        vertex.v = vertices[index].v;
        return 1;
    }
    // Doesn't look at dimension: a set of dimension 2 still answers here, with whatever w was
    // stored, 0.0 by default.
    int TextureVertex3D(std::uint32_t index, MeshTextureVertex3D& vertex) const override {
        if (index >= vertices.size()) {
            return 0;
        }
        vertex = vertices[index];
        return 1;
    }

    void Add(double u, double v, double w = 0.0) { vertices.push_back({u, v, w}); }

    std::uint32_t dimension;
    std::vector<MeshTextureVertex3D> vertices;
};

} // namespace Orvex

#pragma once

#include "MeshTypes.h"

#include <cstdint>

namespace Orvex {

class IMeshTextureCoordinateSet {
public:
    virtual ~IMeshTextureCoordinateSet() = default;

    // 2 for (u, v) coordinates; anything else means (u, v, w).
    virtual std::uint32_t Dimension() const = 0;
    virtual std::uint32_t TextureVertexCount() const = 0;
    // Each gives 1 when the vertex was delivered, 0 when it could not be read.
    virtual int TextureVertex2D(std::uint32_t index, MeshTextureVertex2D& vertex) const = 0;
    virtual int TextureVertex3D(std::uint32_t index, MeshTextureVertex3D& vertex) const = 0;
};

} // namespace Orvex

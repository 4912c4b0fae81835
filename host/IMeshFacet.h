#pragma once

#include <cstdint>

namespace Orvex {

// One polygon of a mesh. Every array has IndexCount() entries, 0-based.
class IMeshFacet {
public:
    virtual ~IMeshFacet() = default;

    virtual std::uint32_t IndexCount() const = 0;
    virtual const int* VertexIndices() const = 0;
    // Null when the facet has no normals.
    virtual const int* NormalIndices() const = 0;
    // setCount receives the number of texture-coordinate sets the facet
    // refers to (0 for none), stride the distance between the entries of two
    // sets, and indices the entries of the first set (null when setCount is
    // 0).
    virtual void TextureIndices(std::uint32_t& setCount, std::uint32_t& stride,
                                const int*& indices) const = 0;
};

} // namespace Orvex

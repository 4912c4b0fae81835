#pragma once

#include "IMeshTextureCoordinateSet.h"

namespace orvex_export {

class PolygonIndex;
class VertexValues;

// The written texture-coordinate channel of a mesh (VertexValues), read in
// place, vertex by vertex of its group (PolygonIndex): 3-D when the values
// are, 2-D otherwise. The values and the index must outlive it.
class GroupTextureCoordinateSet : public Orvex::IMeshTextureCoordinateSet {
public:
    GroupTextureCoordinateSet(const VertexValues& values, const PolygonIndex& index)
        : values_(values), index_(index) {}

    std::uint32_t Dimension() const override;
    std::uint32_t TextureVertexCount() const override;
    int TextureVertex2D(std::uint32_t index, Orvex::MeshTextureVertex2D& vertex) const override;
    int TextureVertex3D(std::uint32_t index, Orvex::MeshTextureVertex3D& vertex) const override;

private:
    const VertexValues& values_;
    const PolygonIndex& index_;
};

} // namespace orvex_export

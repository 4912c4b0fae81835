#include "conversion/GroupTextureCoordinateSet.h"

#include "conversion/PolygonIndex.h"
#include "conversion/VertexValues.h"

namespace orvex_export {

std::uint32_t GroupTextureCoordinateSet::Dimension() const {
    return values_.TextureDimension();
}

std::uint32_t GroupTextureCoordinateSet::TextureVertexCount() const {
    return index_.VertexCount();
}

int GroupTextureCoordinateSet::TextureVertex2D(std::uint32_t index,
                                               Orvex::MeshTextureVertex2D& vertex) const {
    if (index >= index_.VertexCount()) {
        return 0;
    }
    const float* uv = values_.TextureCoordinate(index_.SourceVertex(index));
    vertex.u = uv[0];
    vertex.v = uv[1];
    return 1;
}

int GroupTextureCoordinateSet::TextureVertex3D(std::uint32_t index,
                                               Orvex::MeshTextureVertex3D& vertex) const {
    if (index >= index_.VertexCount()) {
        return 0;
    }
    const float* uvw = values_.TextureCoordinate(index_.SourceVertex(index));
    vertex.u = uvw[0];
    vertex.v = uvw[1];
    // A 2-D channel's third component means nothing.
    vertex.w = values_.TextureDimension() == 3 ? uvw[2] : 0.0;
    return 1;
}

} // namespace orvex_export

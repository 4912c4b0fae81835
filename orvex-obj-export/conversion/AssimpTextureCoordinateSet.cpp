#include "conversion/AssimpTextureCoordinateSet.h"

#include "conversion/PolygonIndex.h"

namespace orvex_export {

std::uint32_t AssimpTextureCoordinateSet::TextureVertexCount() const {
    return index_.VertexCount();
}

int AssimpTextureCoordinateSet::TextureVertex2D(std::uint32_t index,
                                                Orvex::MeshTextureVertex2D& vertex) const {
    if (index >= index_.VertexCount()) {
        return 0;
    }
    const aiVector3D& uv = coordinates_[index_.SourceVertex(index)];
    vertex.u = uv.x;
    vertex.v = uv.y;
    return 1;
}

int AssimpTextureCoordinateSet::TextureVertex3D(std::uint32_t index,
                                                Orvex::MeshTextureVertex3D& vertex) const {
    if (index >= index_.VertexCount()) {
        return 0;
    }
    const aiVector3D& uvw = coordinates_[index_.SourceVertex(index)];
    vertex.u = uvw.x;
    vertex.v = uvw.y;
    // A 2-D channel's third component means nothing.
    vertex.w = dimension_ == 3 ? uvw.z : 0.0;
    return 1;
}

} // namespace orvex_export

#include "conversion/DirectTextureCoordinateSet.h"

#include "conversion/DirectMeshIndex.h"

namespace orvex_export {

std::uint32_t DirectTextureCoordinateSet::TextureVertexCount() const {
    return index_.VertexCount();
}

int DirectTextureCoordinateSet::TextureVertex2D(std::uint32_t index,
                                                Orvex::MeshTextureVertex2D& vertex) const {
    if (index >= index_.VertexCount()) {
        return 0;
    }
    const float* uv = coordinates_ + std::size_t{index_.SourceVertex(index)} * 2;
    vertex.u = uv[0];
    vertex.v = uv[1];
    return 1;
}

int DirectTextureCoordinateSet::TextureVertex3D(std::uint32_t index,
                                                Orvex::MeshTextureVertex3D& vertex) const {
    if (index >= index_.VertexCount()) {
        return 0;
    }
    const float* uv = coordinates_ + std::size_t{index_.SourceVertex(index)} * 2;
    vertex.u = uv[0];
    vertex.v = uv[1];
    vertex.w = 0.0;
    return 1;
}

} // namespace orvex_export

#pragma once

#include "IMeshTextureCoordinateSet.h"

namespace orvex_export {

class DirectMeshIndex;

// The 2-D texture coordinates of a DirectMesh, read in place, vertex by
// vertex of its group.
class DirectTextureCoordinateSet : public Orvex::IMeshTextureCoordinateSet {
public:
    DirectTextureCoordinateSet(const float* coordinates, const DirectMeshIndex& index)
        : coordinates_(coordinates), index_(index) {}

    std::uint32_t Dimension() const override { return 2; }
    std::uint32_t TextureVertexCount() const override;
    int TextureVertex2D(std::uint32_t index, Orvex::MeshTextureVertex2D& vertex) const override;
    int TextureVertex3D(std::uint32_t index, Orvex::MeshTextureVertex3D& vertex) const override;

private:
    const float* coordinates_;
    const DirectMeshIndex& index_;
};

} // namespace orvex_export

#pragma once

#include "IMeshTextureCoordinateSet.h"

#include <assimp/vector3.h>

namespace orvex_export {

class PolygonIndex;

// One texture-coordinate channel of an assimp mesh, read in place, vertex by
// vertex of its group. Three-component channels are 3-D; any other is 2-D.
class AssimpTextureCoordinateSet : public Orvex::IMeshTextureCoordinateSet {
public:
    AssimpTextureCoordinateSet(const aiVector3D* coordinates, unsigned componentCount,
                               const PolygonIndex& index)
        : coordinates_(coordinates), dimension_(componentCount == 3 ? 3 : 2), index_(index) {}

    std::uint32_t Dimension() const override { return dimension_; }
    std::uint32_t TextureVertexCount() const override;
    int TextureVertex2D(std::uint32_t index, Orvex::MeshTextureVertex2D& vertex) const override;
    int TextureVertex3D(std::uint32_t index, Orvex::MeshTextureVertex3D& vertex) const override;

private:
    const aiVector3D* coordinates_;
    std::uint32_t dimension_;
    const PolygonIndex& index_;
};

} // namespace orvex_export

#pragma once

#include "IPolygonMesh.h"
#include "conversion/AssimpMeshFacet.h"
#include "conversion/DirectMeshIndex.h"
#include "conversion/DirectTextureCoordinateSet.h"

#include <assimp/matrix3x3.h>
#include <assimp/matrix4x4.h>

#include <optional>
#include <vector>

namespace orvex_export {

struct DirectMesh;

// A DirectMesh as the scene's polygon mesh, giving the consumer the values
// AssimpPolygonMesh gives for the mesh assimp would have made: the same
// transform of positions and normals, value by value, the same mirroring of
// corners, the same numbering. The mesh must outlive it.
class DirectPolygonMesh : public Orvex::IPolygonMesh {
public:
    DirectPolygonMesh(Orvex::UTF8String id, Orvex::UTF16String name, Orvex::IdSet renderStyleIds,
                      const DirectMesh& mesh, DirectMeshIndex index,
                      const aiMatrix4x4t<double>& transform);
    DirectPolygonMesh(const DirectPolygonMesh&) = delete;
    DirectPolygonMesh& operator=(const DirectPolygonMesh&) = delete;

    Orvex::UTF8String Id() const override { return id_; }
    Orvex::UTF16String Name() const override { return name_; }
    Orvex::IdSet RenderStyleIds() const override { return renderStyleIds_; }

    std::uint32_t VertexCount() const override;
    Orvex::MeshPoint3D Vertex(std::uint32_t index) const override;
    std::uint32_t NormalCount() const override;
    Orvex::MeshPoint3D Normal(std::uint32_t index) const override;

    std::uint32_t TextureCoordinateSetCount() const override { return textureSet_ ? 1 : 0; }
    const Orvex::IMeshTextureCoordinateSet*
    TextureCoordinateSet(std::uint32_t index) const override;

    std::uint32_t FacetCount() const override;
    // The facet is this mesh's one view, set anew by every call.
    int Facet(std::uint32_t index, const Orvex::IMeshFacet*& facet) const override;
    Orvex::IsValueSpecifiedEnum FacetRenderStyleIndex(std::uint32_t index,
                                                      unsigned& setIndex) const override;
    void FacetRenderStyleIds(Orvex::IdSetSet& sets) const override;

private:
    Orvex::UTF8String id_;
    Orvex::UTF16String name_;
    Orvex::IdSet renderStyleIds_;
    const DirectMesh& mesh_;
    DirectMeshIndex index_;
    aiMatrix4x4t<double> transform_;
    aiMatrix3x3t<double> normalTransform_;
    bool identity_;
    bool mirrored_;
    bool hasNormals_;
    std::optional<DirectTextureCoordinateSet> textureSet_;
    mutable AssimpMeshFacet facet_;
    mutable std::vector<int> corners_;
};

} // namespace orvex_export

#pragma once

#include "IPolygonMesh.h"
#include "conversion/AssimpMeshFacet.h"
#include "conversion/GroupTextureCoordinateSet.h"
#include "conversion/VertexValues.h"

#include <memory>
#include <optional>
#include <vector>

namespace orvex_export {

class PolygonIndex;
struct DirectMesh;

// A DirectMesh as the scene's polygon mesh, giving the consumer the values
// AssimpPolygonMesh gives for the mesh assimp would have made, through the
// same VertexValues and PolygonIndex: the same transform of positions and
// normals, the same mirroring of corners, the same numbering. It differs
// only in reading the faces from the flat arrays. The mesh and the index
// must outlive it; the values must be the mesh's, the index made of them.
class DirectPolygonMesh : public Orvex::IPolygonMesh {
public:
    DirectPolygonMesh(Orvex::UTF8String id, Orvex::UTF16String name, Orvex::IdSet renderStyleIds,
                      const DirectMesh& mesh, const VertexValues& values,
                      std::shared_ptr<const PolygonIndex> index);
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
    VertexValues values_;
    std::shared_ptr<const PolygonIndex> index_;
    std::optional<GroupTextureCoordinateSet> textureSet_;
    mutable AssimpMeshFacet facet_;
    mutable std::vector<int> corners_;
};

} // namespace orvex_export

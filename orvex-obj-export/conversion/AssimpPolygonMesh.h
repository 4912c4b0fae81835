#pragma once

#include "IPolygonMesh.h"
#include "conversion/AssimpMeshFacet.h"
#include "conversion/GroupTextureCoordinateSet.h"
#include "conversion/VertexValues.h"

#include <memory>
#include <optional>
#include <vector>

struct aiMesh;

namespace orvex_export {

class PolygonIndex;

// One instance of an assimp mesh as the scene's polygon mesh: it reads the
// mesh in place, through its PolygonIndex, with the node's transform applied
// value by value as the consumer asks for them (VertexValues). The mesh and
// the index must outlive it; the index must have been made of the same
// values, and may serve every instance with the same transform; the values
// must be the mesh's.
//
// A mirroring transform reverses each facet's corners, so faces keep facing
// out. Facets have no styles of their own: the mesh's render style is its
// material's.
class AssimpPolygonMesh : public Orvex::IPolygonMesh {
public:
    AssimpPolygonMesh(Orvex::UTF8String id, Orvex::UTF16String name, Orvex::IdSet renderStyleIds,
                      const aiMesh& mesh, const VertexValues& values,
                      std::shared_ptr<const PolygonIndex> index);
    // The facet view may point into the mesh's own corner buffer.
    AssimpPolygonMesh(const AssimpPolygonMesh&) = delete;
    AssimpPolygonMesh& operator=(const AssimpPolygonMesh&) = delete;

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
    const aiMesh& mesh_;
    VertexValues values_;
    std::shared_ptr<const PolygonIndex> index_;
    std::optional<GroupTextureCoordinateSet> textureSet_;
    mutable AssimpMeshFacet facet_;
    // The corners of the facet last asked for, where they can't be read in
    // place: renumbered, or reversed by a mirror.
    mutable std::vector<int> corners_;
};

} // namespace orvex_export

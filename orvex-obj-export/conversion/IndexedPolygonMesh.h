#pragma once

#include "IPolygonMesh.h"
#include "conversion/AssimpMeshFacet.h"
#include "conversion/GroupTextureCoordinateSet.h"
#include "conversion/VertexValues.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace orvex_export {

class PolygonIndex;

// A mesh as the scene's polygon mesh, read in place through its
// PolygonIndex, with the transform applied value by value as the consumer
// asks for them (VertexValues). Both ways of reading a model give their
// meshes through it, so both give the same values, the same numbering and
// the same mirroring of corners; each supplies only how it reads a face's
// corners (FaceCorners). The index must outlive the mesh and have been made
// of the same values; it may serve every instance with the same transform.
//
// A mirroring transform reverses each facet's corners, so faces keep facing
// out. Facets have no styles of their own: the mesh's render style is its
// material's.
class IndexedPolygonMesh : public Orvex::IPolygonMesh {
public:
    // The facet view may point into the mesh's own corner buffer.
    IndexedPolygonMesh(const IndexedPolygonMesh&) = delete;
    IndexedPolygonMesh& operator=(const IndexedPolygonMesh&) = delete;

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
    int Facet(std::uint32_t index, const Orvex::IMeshFacet*& facet) const final;
    Orvex::IsValueSpecifiedEnum FacetRenderStyleIndex(std::uint32_t index,
                                                      unsigned& setIndex) const override;
    void FacetRenderStyleIds(Orvex::IdSetSet& sets) const override;

protected:
    IndexedPolygonMesh(Orvex::UTF8String id, Orvex::UTF16String name, Orvex::IdSet renderStyleIds,
                       const VertexValues& values, std::shared_ptr<const PolygonIndex> index);
    ~IndexedPolygonMesh() override = default;

    const PolygonIndex& Index() const { return *index_; }

private:
    // The corners of the index's face `face`, numbered as the values are,
    // in the source's order; sets cornerCount. Vertex numbers stay below
    // 2^31, so the corners may be read as int in place.
    virtual const std::uint32_t* FaceCorners(std::uint32_t face,
                                             std::uint32_t& cornerCount) const = 0;

    Orvex::UTF8String id_;
    Orvex::UTF16String name_;
    Orvex::IdSet renderStyleIds_;
    VertexValues values_;
    std::shared_ptr<const PolygonIndex> index_;
    std::optional<GroupTextureCoordinateSet> textureSet_;
    mutable AssimpMeshFacet facet_;
    // The corners of the facet last asked for, where they can't be read in
    // place: renumbered, or reversed by a mirror.
    mutable std::vector<int> corners_;
};

} // namespace orvex_export

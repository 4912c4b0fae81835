#pragma once

#include "IPolygonMesh.h"
#include "MemoryMeshFacet.h"
#include "MemoryTextureCoordinateSet.h"

#include <memory>
#include <vector>

namespace Orvex {

// A polygon mesh held in memory. Every read is virtual, so a test can derive
// from it to make single reads fail.
class MemoryPolygonMesh : public IPolygonMesh {
public:
    MemoryPolygonMesh() = default;
    MemoryPolygonMesh(UTF8String meshId, UTF16String meshName)
        : id(std::move(meshId)), name(std::move(meshName)) {}

    UTF8String Id() const override { return id; }
    UTF16String Name() const override { return name; }
    IdSet RenderStyleIds() const override { return renderStyleIds; }

    std::uint32_t VertexCount() const override { return Count(vertices.size()); }
    MeshPoint3D Vertex(std::uint32_t index) const override { return vertices[index]; }
    std::uint32_t NormalCount() const override { return Count(normals.size()); }
    MeshPoint3D Normal(std::uint32_t index) const override { return normals[index]; }

    std::uint32_t TextureCoordinateSetCount() const override { return Count(textureSets.size()); }
    // A null entry stands for a set that can't be read.
    const IMeshTextureCoordinateSet* TextureCoordinateSet(std::uint32_t index) const override {
        return textureSets[index].get();
    }

    std::uint32_t FacetCount() const override { return Count(facets.size()); }
    int Facet(std::uint32_t index, const IMeshFacet*& facet) const override;
    IsValueSpecifiedEnum FacetRenderStyleIndex(std::uint32_t index,
                                               unsigned& setIndex) const override;
    void FacetRenderStyleIds(IdSetSet& sets) const override { sets = facetStyleSets; }

    // Helpers for building meshes in code.
    void AddVertex(double x, double y, double z) { vertices.push_back({x, y, z}); }
    void AddNormal(double x, double y, double z) { normals.push_back({x, y, z}); }
    MemoryMeshFacet& AddFacet(std::vector<int> vertexIndices);
    // A new, empty texture-coordinate set of the given dimension.
    MemoryTextureCoordinateSet& AddTextureSet(std::uint32_t dimension = 2) {
        textureSets.push_back(std::make_unique<MemoryTextureCoordinateSet>(dimension));
        return *textureSets.back();
    }
    // styleSetIndex is an index into facetStyleSets, or -1 for none.
    void SetFacetStyle(std::uint32_t facetIndex, long styleSetIndex);

    UTF8String id;
    UTF16String name;
    IdSet renderStyleIds;
    std::vector<MeshPoint3D> vertices;
    std::vector<MeshPoint3D> normals;
    std::vector<std::unique_ptr<MemoryTextureCoordinateSet>> textureSets;
    std::vector<MemoryMeshFacet> facets;
    IdSetSet facetStyleSets;
    // One entry per facet, or fewer: a missing entry or -1 means no facet style.
    std::vector<long> facetStyleIndices;

private:
    static std::uint32_t Count(std::size_t size) { return static_cast<std::uint32_t>(size); }
};

} // namespace Orvex

#pragma once

#include "MemoryPolygonMesh.h"

#include "Exception.h"

#include <cstdint>
#include <functional>
#include <set>

namespace orvex_test {

// The exception a host throws when it can't read a piece of a mesh.
Orvex::Exception HostReadError(const char* what);

// A mesh held in memory whose host fails on purpose:
// - readsBeforeFailure: after that many reads of vertices, normals,
//   texture-coordinate sets and facets (in any mix), the next such read
//   throws HostReadError. So 2 on a mesh of 4 vertices lets Vertex(0) and
//   Vertex(1) through and throws from Vertex(2), in the middle of its group.
// - undeliveredFacets: Facet(i) answers 0 for these i, as for a facet the host
//   can't deliver.
// - beforeRead: called with the number of reads so far before each of them,
//   so a test can act in the middle of a group (start another export).
class FailingMesh : public Orvex::MemoryPolygonMesh {
public:
    static constexpr std::uint64_t neverFails = ~std::uint64_t(0);

    using MemoryPolygonMesh::MemoryPolygonMesh;

    Orvex::MeshPoint3D Vertex(std::uint32_t index) const override;
    Orvex::MeshPoint3D Normal(std::uint32_t index) const override;
    const Orvex::IMeshTextureCoordinateSet*
    TextureCoordinateSet(std::uint32_t index) const override;
    int Facet(std::uint32_t index, const Orvex::IMeshFacet*& facet) const override;

    std::uint64_t readsBeforeFailure = neverFails;
    std::set<std::uint32_t> undeliveredFacets;
    std::function<void(std::uint64_t readsSoFar)> beforeRead;

private:
    void CountRead() const;

    mutable std::uint64_t reads_ = 0;
};

} // namespace orvex_test

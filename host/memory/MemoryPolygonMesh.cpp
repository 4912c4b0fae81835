/*
 * Implements facet lookup and facet styles for the in-memory mesh. Facets and style indices sit in
 * two vectors matched by facet index, and the style vector may be the shorter one.
 */
#include "MemoryPolygonMesh.h"

namespace Orvex {

int MemoryPolygonMesh::Facet(std::uint32_t index, const IMeshFacet*& facet) const {
    if (index >= facets.size()) {
        return 0;
    }
    // Points into the vector, so a later AddFacet can invalidate it by reallocating.
    facet = &facets[index];
    return 1;
}

IsValueSpecifiedEnum MemoryPolygonMesh::FacetRenderStyleIndex(std::uint32_t index,
                                                              unsigned& setIndex) const {
    if (index >= facetStyleIndices.size() || facetStyleIndices[index] < 0) {
        return ValueNotSpecified;
    }
    setIndex = static_cast<unsigned>(facetStyleIndices[index]);
    return ValueSpecified;
}

// The returned reference holds only until the next AddFacet; finish one facet before adding
// another.
MemoryMeshFacet& MemoryPolygonMesh::AddFacet(std::vector<int> vertexIndices) {
    facets.emplace_back();
    facets.back().vertexIndices = std::move(vertexIndices);
    return facets.back();
}

void MemoryPolygonMesh::SetFacetStyle(std::uint32_t facetIndex, long styleSetIndex) {
    // Grows only as far as needed: styling facet 3 first gives four entries, with 0 to 2 at -1.
    if (facetStyleIndices.size() <= facetIndex) {
        facetStyleIndices.resize(facetIndex + 1, -1);
    }
    facetStyleIndices[facetIndex] = styleSetIndex;
}

} // namespace Orvex

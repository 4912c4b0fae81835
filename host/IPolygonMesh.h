#pragma once

#include "IMeshFacet.h"
#include "IMeshTextureCoordinateSet.h"
#include "ISceneObject.h"
#include "IdSet.h"
#include "IdSetSet.h"
#include "MeshTypes.h"
#include "OrvexEnums.h"

#include <cstdint>

namespace Orvex {

// A polygon mesh. Facets and texture-coordinate sets belong to the mesh and
// live as long as it does.
class IPolygonMesh : public ISceneObject {
public:
    // Ids of the mesh's own render styles.
    virtual IdSet RenderStyleIds() const = 0;

    virtual std::uint32_t VertexCount() const = 0;
    virtual MeshPoint3D Vertex(std::uint32_t index) const = 0;
    virtual std::uint32_t NormalCount() const = 0;
    virtual MeshPoint3D Normal(std::uint32_t index) const = 0;

    virtual std::uint32_t TextureCoordinateSetCount() const = 0;
    // Null when the set can't be read.
    virtual const IMeshTextureCoordinateSet* TextureCoordinateSet(std::uint32_t index) const = 0;

    virtual std::uint32_t FacetCount() const = 0;
    // Gives non-zero and sets facet when the facet was delivered. The facet
    // stays valid until the next Facet call on this mesh.
    virtual int Facet(std::uint32_t index, const IMeshFacet*& facet) const = 0;
    // Gives 1 and sets setIndex when the facet has a style of its own: an
    // index into FacetRenderStyleIds.
    virtual IsValueSpecifiedEnum FacetRenderStyleIndex(std::uint32_t index,
                                                       unsigned& setIndex) const = 0;
    virtual void FacetRenderStyleIds(IdSetSet& sets) const = 0;
};

} // namespace Orvex

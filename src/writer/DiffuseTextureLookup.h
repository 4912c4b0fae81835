#pragma once

#include "scene/SceneCache.h"

#include "IMaterialTexture.h"
#include "IPolygonMesh.h"
#include "IdSet.h"
#include "IdSetSet.h"

namespace Orvex {

// The first registered diffuse texture in facet order, else that of the
// mesh's own first style, else null; the part's default material is not
// consulted. For the mesh group writer, which has read the mesh's facet style
// sets and style ids already and would otherwise copy them twice per group.
IMaterialTexture* MeshDiffuseTexture(const SceneCache& cache, const IPolygonMesh& mesh,
                                     const IdSetSet& facetStyleSets, const IdSet& meshStyleIds);

} // namespace Orvex

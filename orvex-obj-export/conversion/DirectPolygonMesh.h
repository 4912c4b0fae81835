#pragma once

#include "conversion/IndexedPolygonMesh.h"

namespace orvex_export {

struct DirectMesh;

// A DirectMesh as the scene's polygon mesh (IndexedPolygonMesh), giving the
// consumer the values AssimpPolygonMesh gives for the mesh assimp would have
// made: it differs only in reading the faces from the flat arrays. The mesh
// and the index must outlive it; the values must be the mesh's, the index
// made of them.
class DirectPolygonMesh final : public IndexedPolygonMesh {
public:
    DirectPolygonMesh(Orvex::UTF8String id, Orvex::UTF16String name, Orvex::IdSet renderStyleIds,
                      const DirectMesh& mesh, const VertexValues& values,
                      std::shared_ptr<const PolygonIndex> index);

private:
    const std::uint32_t* FaceCorners(std::uint32_t face, std::uint32_t& cornerCount) const override;

    const DirectMesh& mesh_;
};

} // namespace orvex_export

#pragma once

#include "conversion/IndexedPolygonMesh.h"

struct aiMesh;

namespace orvex_export {

// One instance of an assimp mesh as the scene's polygon mesh
// (IndexedPolygonMesh), its faces read from the mesh's aiFace list through
// the index's numbering of the faces it keeps. The mesh and the index must
// outlive it; the values must be the mesh's.
class AssimpPolygonMesh final : public IndexedPolygonMesh {
public:
    AssimpPolygonMesh(Orvex::UTF8String id, Orvex::UTF16String name, Orvex::IdSet renderStyleIds,
                      const aiMesh& mesh, const VertexValues& values,
                      std::shared_ptr<const PolygonIndex> index);

private:
    const std::uint32_t* FaceCorners(std::uint32_t face, std::uint32_t& cornerCount) const override;

    const aiMesh& mesh_;
};

} // namespace orvex_export

#include "conversion/AssimpPolygonMesh.h"

#include "conversion/PolygonIndex.h"

#include <assimp/mesh.h>

#include <type_traits>

namespace orvex_export {

// aiFace's corners are unsigned int; they pass as the 32-bit numbers the
// other route's corners are, and assimp keeps them below 2^31.
static_assert(std::is_same_v<unsigned int, std::uint32_t>);

AssimpPolygonMesh::AssimpPolygonMesh(Orvex::UTF8String id, Orvex::UTF16String name,
                                     Orvex::IdSet renderStyleIds, const aiMesh& mesh,
                                     const VertexValues& values,
                                     std::shared_ptr<const PolygonIndex> index)
    : IndexedPolygonMesh(std::move(id), std::move(name), std::move(renderStyleIds), values,
                         std::move(index)),
      mesh_(mesh) {}

const std::uint32_t* AssimpPolygonMesh::FaceCorners(std::uint32_t face,
                                                    std::uint32_t& cornerCount) const {
    const aiFace& kept = mesh_.mFaces[Index().MeshFace(face)];
    cornerCount = kept.mNumIndices;
    return kept.mIndices;
}

} // namespace orvex_export

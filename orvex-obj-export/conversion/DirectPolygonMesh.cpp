#include "conversion/DirectPolygonMesh.h"

#include "import/DirectMesh.h"

namespace orvex_export {

DirectPolygonMesh::DirectPolygonMesh(Orvex::UTF8String id, Orvex::UTF16String name,
                                     Orvex::IdSet renderStyleIds, const DirectMesh& mesh,
                                     const VertexValues& values,
                                     std::shared_ptr<const PolygonIndex> index)
    : IndexedPolygonMesh(std::move(id), std::move(name), std::move(renderStyleIds), values,
                         std::move(index)),
      mesh_(mesh) {}

// Every face of a DirectMesh is kept: the index's faces are the mesh's.
const std::uint32_t* DirectPolygonMesh::FaceCorners(std::uint32_t face,
                                                    std::uint32_t& cornerCount) const {
    cornerCount = mesh_.FaceCornerCount(face);
    return mesh_.corners.data() + mesh_.FaceStart(face);
}

} // namespace orvex_export

#pragma once

#include <cstdint>
#include <vector>

namespace orvex_export {

struct DirectMesh;

// Which vertices of a DirectMesh its OBJ group holds, and under which
// numbers, by the rule PolygonIndex keeps for assimp's meshes: each distinct
// vertex once (position, normal and texture coordinate the same bit for
// bit), in the order the mesh first holds it among the vertices its faces
// use; a mesh whose vertices are all used and all distinct keeps its
// numbers. Every face of a DirectMesh is a polygon, so all are kept.
class DirectMeshIndex {
public:
    static DirectMeshIndex Of(const DirectMesh& mesh);

    std::uint32_t VertexCount() const { return vertexCount_; }
    std::uint32_t SourceVertex(std::uint32_t i) const {
        return sourceVertex_.empty() ? i : sourceVertex_[i];
    }
    std::uint32_t GroupVertex(std::uint32_t meshVertex) const {
        return groupVertex_.empty() ? meshVertex : groupVertex_[meshVertex];
    }
    bool KeepsNumbers() const { return groupVertex_.empty(); }

private:
    std::uint32_t vertexCount_ = 0;
    std::vector<std::uint32_t> sourceVertex_;
    std::vector<std::uint32_t> groupVertex_;
};

} // namespace orvex_export

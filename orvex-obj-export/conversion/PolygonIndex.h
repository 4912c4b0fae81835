#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct aiMesh;

namespace orvex_export {

class VertexValues;

// Which faces and vertices of a mesh its OBJ group holds, and under which
// numbers: the faces of three corners or more (points and lines are no OBJ
// faces), and the vertices they use, each distinct vertex once. The one
// numbering of both routes: an assimp mesh, and the flat arrays of the
// program's own readers, which must number the same file alike.
//
// Vertices are the same when their v, vn and vt lines read the same as the
// plug-in writes them: the written values (VertexValues) rounded to the six
// decimals of the text (PrintedNumberKey). So vertices that differ only past
// the sixth decimal become one, while "-0.000000" stays apart from
// "0.000000" and "nan" from every number; a texture-coordinate channel that
// is not written makes no difference. The vertices keep the model's order,
// each where the mesh's vertex array first holds it among the vertices in
// use. A mesh whose vertices are all used and all distinct (an indexed PLY,
// say) keeps its numbers, and the tables stay empty.
class PolygonIndex {
public:
    // The faces of an assimp mesh, the values those of the same mesh.
    // Throws std::out_of_range when a face names a vertex the mesh doesn't
    // have.
    static PolygonIndex Of(const VertexValues& values, const aiMesh& mesh);
    // faceCount faces of three corners or more, whose corners, face after
    // face, are corners[0, cornerCount): every face is kept. Throws
    // std::out_of_range when a corner names a vertex the values don't have.
    static PolygonIndex Of(const VertexValues& values, const std::uint32_t* corners,
                           std::size_t cornerCount, std::uint32_t faceCount);

    std::uint32_t VertexCount() const { return vertexCount_; }
    // The mesh's vertex that the group's vertex i stands for.
    std::uint32_t SourceVertex(std::uint32_t i) const {
        return sourceVertex_.empty() ? i : sourceVertex_[i];
    }
    // The group's number for the mesh's vertex, which a face uses.
    std::uint32_t GroupVertex(std::uint32_t meshVertex) const {
        return groupVertex_.empty() ? meshVertex : groupVertex_[meshVertex];
    }
    // Whether every vertex keeps its number.
    bool KeepsNumbers() const { return groupVertex_.empty(); }
    // Whether a kept face uses the mesh's vertex.
    bool Uses(std::uint32_t meshVertex) const {
        return groupVertex_.empty() || groupVertex_[meshVertex] != ~0u;
    }

    std::uint32_t FaceCount() const { return faceCount_; }
    // The mesh's face that the group's face i is.
    std::uint32_t MeshFace(std::uint32_t i) const { return meshFace_.empty() ? i : meshFace_[i]; }

private:
    // Numbers the vertices that used marks.
    static PolygonIndex Numbered(const VertexValues& values, const std::vector<unsigned char>& used,
                                 PolygonIndex index);

    std::uint32_t vertexCount_ = 0;
    std::uint32_t faceCount_ = 0;
    std::vector<std::uint32_t> sourceVertex_;
    std::vector<std::uint32_t> groupVertex_;
    // Empty when every face of the mesh is kept.
    std::vector<std::uint32_t> meshFace_;
};

} // namespace orvex_export

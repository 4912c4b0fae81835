#pragma once

#include <cstdint>
#include <memory>
#include <vector>

struct aiScene;

namespace orvex_export {

// A mesh read straight from a PLY or STL file by the program's own readers
// (DirectReader), holding what assimp's reader of the format would have put
// in its one mesh: the same vertices in the same order, the same faces, the
// same values bit for bit. Flat arrays instead of assimp's per-face
// allocations: a triangle costs 12 bytes of corners instead of about 48.
struct DirectMesh {
    // How the file's node tree nests the mesh in assimp's scene: PLY puts it
    // on the root node, binary STL on the root's one child. Both nodes are
    // unnamed, as is the mesh.
    unsigned nodeDepth = 1;
    // x, y, z of each vertex.
    std::vector<float> positions;
    // Empty, or x, y, z of each vertex.
    std::vector<float> normals;
    // Empty, or u, v of each vertex (a 2-D channel).
    std::vector<float> textureCoordinates;
    // Whether the file gives the vertices colours, which OBJ files can't
    // hold: only warned of, so their values are not kept.
    bool hasColors = false;
    // The faces' corners, face after face; every face has three corners or
    // more, and names a vertex the mesh has.
    std::vector<std::uint32_t> corners;
    // Where each face's corners start, and one past the last face's; empty
    // when every face is a triangle.
    std::vector<std::uint32_t> faceStarts;
    // What assimp's scene would hold beside the mesh: its materials (one,
    // as assimp's reader makes it for the format) and no mesh, for the
    // material conversion and the texture lookup.
    std::unique_ptr<aiScene> materials;

    DirectMesh();
    DirectMesh(DirectMesh&&) noexcept;
    DirectMesh& operator=(DirectMesh&&) noexcept;
    ~DirectMesh();

    std::uint32_t VertexCount() const { return static_cast<std::uint32_t>(positions.size() / 3); }
    std::uint32_t FaceCount() const {
        return faceStarts.empty() ? static_cast<std::uint32_t>(corners.size() / 3)
                                  : static_cast<std::uint32_t>(faceStarts.size() - 1);
    }
    std::uint32_t FaceStart(std::uint32_t face) const {
        return faceStarts.empty() ? face * 3 : faceStarts[face];
    }
    std::uint32_t FaceCornerCount(std::uint32_t face) const {
        return faceStarts.empty() ? 3 : faceStarts[face + 1] - faceStarts[face];
    }
};

} // namespace orvex_export

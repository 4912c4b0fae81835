#include "conversion/PolygonIndex.h"

#include <assimp/mesh.h>
#include <meshoptimizer.h>

#include <stdexcept>
#include <string>

namespace orvex_export {

namespace {

constexpr std::uint32_t unused = ~0u;

// Marks the vertices that the kept faces use, and lists those faces unless
// they are all of the mesh's.
std::vector<unsigned char> UsedVertices(const aiMesh& mesh, std::vector<std::uint32_t>& meshFace,
                                        std::uint32_t& faceCount) {
    faceCount = 0;
    for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
        faceCount += mesh.mFaces[f].mNumIndices >= 3 ? 1 : 0;
    }
    if (faceCount < mesh.mNumFaces) {
        meshFace.reserve(faceCount);
    }
    std::vector<unsigned char> used(mesh.mNumVertices, 0);
    for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
        const aiFace& face = mesh.mFaces[f];
        if (face.mNumIndices < 3) {
            continue;
        }
        if (faceCount < mesh.mNumFaces) {
            meshFace.push_back(f);
        }
        for (unsigned c = 0; c < face.mNumIndices; ++c) {
            if (face.mIndices[c] >= mesh.mNumVertices) {
                throw std::out_of_range("face " + std::to_string(f) + " of mesh '" +
                                        mesh.mName.C_Str() + "' names vertex " +
                                        std::to_string(face.mIndices[c]) + " of " +
                                        std::to_string(mesh.mNumVertices));
            }
            used[face.mIndices[c]] = 1;
        }
    }
    return used;
}

// What makes two vertices different: position, normal and every texture
// coordinate channel, of which the group writes the one its material names.
// A 2-D channel is compared on u and v only: its w is never written.
std::vector<meshopt_Stream> VertexStreams(const aiMesh& mesh) {
    std::vector<meshopt_Stream> streams{{mesh.mVertices, sizeof(aiVector3D), sizeof(aiVector3D)}};
    if (mesh.mNormals != nullptr) {
        streams.push_back({mesh.mNormals, sizeof(aiVector3D), sizeof(aiVector3D)});
    }
    for (unsigned channel = 0; channel < AI_MAX_NUMBER_OF_TEXTURECOORDS; ++channel) {
        if (mesh.mTextureCoords[channel] != nullptr) {
            const std::size_t size =
                mesh.mNumUVComponents[channel] == 3 ? sizeof(aiVector3D) : 2 * sizeof(ai_real);
            streams.push_back({mesh.mTextureCoords[channel], size, sizeof(aiVector3D)});
        }
    }
    return streams;
}

// Numbers each vertex by where the array first holds one alike, the first
// distinct vertex 0; gives the count of distinct vertices. meshoptimizer is
// handed every vertex in the array's order, padded to whole triangles by
// repeating the last, as it asserts.
std::size_t NumberAlike(const aiMesh& mesh, std::vector<unsigned>& number) {
    const unsigned vertexCount = mesh.mNumVertices;
    number.assign(vertexCount, unused);
    if (vertexCount == 0) {
        return 0;
    }
    std::vector<unsigned> all((vertexCount + 2) / 3 * 3, vertexCount - 1);
    for (unsigned v = 0; v < vertexCount; ++v) {
        all[v] = v;
    }
    const std::vector<meshopt_Stream> streams = VertexStreams(mesh);
    return meshopt_generateVertexRemapMulti(number.data(), all.data(), all.size(), vertexCount,
                                            streams.data(), streams.size());
}

} // namespace

PolygonIndex PolygonIndex::Of(const aiMesh& mesh) {
    static_assert(sizeof(aiVector3D) == 3 * sizeof(ai_real), "aiVector3D holds no padding");
    PolygonIndex index;
    const std::uint32_t vertexCount = mesh.mNumVertices;
    const std::vector<unsigned char> used = UsedVertices(mesh, index.meshFace_, index.faceCount_);
    std::vector<unsigned> groupVertex;
    const std::size_t distinct = NumberAlike(mesh, groupVertex);
    std::uint32_t usedCount = 0;
    for (unsigned char isUsed : used) {
        usedCount += isUsed;
    }
    if (distinct == vertexCount && usedCount == vertexCount) {
        // Every vertex used and distinct: the numbers stay.
        index.vertexCount_ = vertexCount;
        return index;
    }
    // Numbered anew without the vertices that no kept face uses.
    std::vector<std::uint32_t> renumbered(distinct, unused);
    index.sourceVertex_.reserve(distinct);
    for (std::uint32_t v = 0; v < vertexCount; ++v) {
        if (used[v] == 0) {
            groupVertex[v] = unused;
            continue;
        }
        std::uint32_t& number = renumbered[groupVertex[v]];
        if (number == unused) {
            number = index.vertexCount_++;
            index.sourceVertex_.push_back(v);
        }
        groupVertex[v] = number;
    }
    index.groupVertex_ = std::move(groupVertex);
    return index;
}

} // namespace orvex_export

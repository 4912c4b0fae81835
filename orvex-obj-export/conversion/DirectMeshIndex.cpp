#include "conversion/DirectMeshIndex.h"

#include "import/DirectMesh.h"

#include <meshoptimizer.h>

namespace orvex_export {

namespace {

constexpr std::uint32_t unused = ~0u;

// The same streams, byte for byte, as PolygonIndex compares for the mesh
// assimp would have made: a 2-D texture coordinate on u and v only.
std::vector<meshopt_Stream> VertexStreams(const DirectMesh& mesh) {
    std::vector<meshopt_Stream> streams{
        {mesh.positions.data(), 3 * sizeof(float), 3 * sizeof(float)}};
    if (!mesh.normals.empty()) {
        streams.push_back({mesh.normals.data(), 3 * sizeof(float), 3 * sizeof(float)});
    }
    if (!mesh.textureCoordinates.empty()) {
        streams.push_back({mesh.textureCoordinates.data(), 2 * sizeof(float), 2 * sizeof(float)});
    }
    return streams;
}

} // namespace

DirectMeshIndex DirectMeshIndex::Of(const DirectMesh& mesh) {
    DirectMeshIndex index;
    const std::uint32_t vertexCount = mesh.VertexCount();
    std::vector<unsigned char> used(vertexCount, 0);
    for (std::uint32_t corner : mesh.corners) {
        used[corner] = 1;
    }
    std::uint32_t usedCount = 0;
    for (unsigned char isUsed : used) {
        usedCount += isUsed;
    }
    // Numbered by where the array first holds one alike; meshoptimizer is
    // handed every vertex in order, padded to whole triangles.
    std::vector<unsigned> groupVertex(vertexCount, unused);
    std::size_t distinct = 0;
    if (vertexCount > 0) {
        std::vector<unsigned> all((std::size_t{vertexCount} + 2) / 3 * 3, vertexCount - 1);
        for (std::uint32_t v = 0; v < vertexCount; ++v) {
            all[v] = v;
        }
        const std::vector<meshopt_Stream> streams = VertexStreams(mesh);
        distinct = meshopt_generateVertexRemapMulti(groupVertex.data(), all.data(), all.size(),
                                                    vertexCount, streams.data(), streams.size());
    }
    if (distinct == vertexCount && usedCount == vertexCount) {
        index.vertexCount_ = vertexCount;
        return index;
    }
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

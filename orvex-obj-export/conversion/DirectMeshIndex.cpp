#include "conversion/DirectMeshIndex.h"

#include "import/DirectMesh.h"

#include <meshoptimizer.h>

#include <algorithm>
#include <cstring>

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

std::uint64_t Mixed(std::uint64_t h) {
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ull;
    h ^= h >> 33;
    return h;
}

std::uint64_t Pair(const float* values) {
    std::uint64_t bits;
    std::memcpy(&bits, values, sizeof bits);
    return bits;
}

std::uint64_t Single(const float* value) {
    std::uint32_t bits;
    std::memcpy(&bits, value, sizeof bits);
    return bits;
}

// A hash of each vertex's bytes in the streams meshoptimizer compares: alike
// vertices hash alike.
std::vector<std::uint64_t> VertexHashes(const DirectMesh& mesh) {
    const std::uint32_t vertexCount = mesh.VertexCount();
    std::vector<std::uint64_t> hashes(vertexCount);
    const bool normals = !mesh.normals.empty();
    const bool uvs = !mesh.textureCoordinates.empty();
    for (std::uint32_t v = 0; v < vertexCount; ++v) {
        const float* position = mesh.positions.data() + std::size_t{v} * 3;
        std::uint64_t h = Mixed(Pair(position)) ^ Single(position + 2);
        if (normals) {
            const float* normal = mesh.normals.data() + std::size_t{v} * 3;
            h = Mixed(h ^ (Single(normal) << 32)) ^ Pair(normal + 1);
        }
        if (uvs) {
            h = Mixed(h) ^ Pair(mesh.textureCoordinates.data() + std::size_t{v} * 2);
        }
        hashes[v] = Mixed(h);
    }
    return hashes;
}

// Whether no two vertices are alike, shown by no two hashes being the same:
// a scan's vertices mostly are all distinct, and this is several times
// faster than numbering them. Two hashes alike prove nothing; the numbering
// then decides. The hashes are spread into buckets by their top 16 bits in
// one pass, and each bucket, a few dozen hashes, is sorted in the cache.
bool ProvablyDistinct(const DirectMesh& mesh) {
    const std::vector<std::uint64_t> hashes = VertexHashes(mesh);
    constexpr unsigned shift = 48;
    std::vector<std::size_t> starts((std::size_t{1} << 16) + 1, 0);
    for (std::uint64_t hash : hashes) {
        ++starts[(hash >> shift) + 1];
    }
    for (std::size_t b = 1; b < starts.size(); ++b) {
        starts[b] += starts[b - 1];
    }
    std::vector<std::uint64_t> buckets(hashes.size());
    std::vector<std::size_t> next(starts.begin(), starts.end() - 1);
    for (std::uint64_t hash : hashes) {
        buckets[next[hash >> shift]++] = hash;
    }
    for (std::size_t b = 0; b + 1 < starts.size(); ++b) {
        const auto first = buckets.begin() + static_cast<std::ptrdiff_t>(starts[b]);
        const auto last = buckets.begin() + static_cast<std::ptrdiff_t>(starts[b + 1]);
        std::sort(first, last);
        if (std::adjacent_find(first, last) != last) {
            return false;
        }
    }
    return true;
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
    if (usedCount == vertexCount && ProvablyDistinct(mesh)) {
        index.vertexCount_ = vertexCount;
        return index;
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

#include "conversion/PolygonIndex.h"

#include "conversion/PrintedNumber.h"
#include "conversion/VertexValues.h"

#include <assimp/mesh.h>
#include <meshoptimizer.h>

#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>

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

// The most keys a vertex has: a position, a normal and a 3-D texture vertex.
constexpr unsigned maxKeys = 9;

// The keys of the vertex's written numbers, in the order of its lines; gives
// their count, the same for every vertex of the mesh.
unsigned WrittenKeys(const VertexValues& values, unsigned vertex, std::uint64_t* keys) {
    unsigned count = 0;
    const Orvex::MeshPoint3D position = values.Position(vertex);
    keys[count++] = PrintedNumberKey(position.x);
    keys[count++] = PrintedNumberKey(position.y);
    keys[count++] = PrintedNumberKey(position.z);
    if (values.HasNormals()) {
        const Orvex::MeshPoint3D normal = values.Normal(vertex);
        keys[count++] = PrintedNumberKey(normal.x);
        keys[count++] = PrintedNumberKey(normal.y);
        keys[count++] = PrintedNumberKey(normal.z);
    }
    // The plug-in scales 2-D texture vertices by the texture's size, which
    // the program's textures leave unspecified, with a scale of one: u and v
    // are written as they are.
    if (values.HasTextureCoordinates()) {
        const float* uv = values.TextureCoordinate(vertex);
        keys[count++] = PrintedNumberKey(uv[0]);
        keys[count++] = PrintedNumberKey(uv[1]);
        if (values.TextureDimension() == 3) {
            keys[count++] = PrintedNumberKey(uv[2]);
        }
    }
    return count;
}

// A hash of the vertex's written keys: the sum of their products with odd
// random factors, one per line and component, then mixed so that the top
// bits depend on every key. The products are independent, so that a vertex
// costs a few cycles where a chain of mixes costs its full latency.
std::uint64_t VertexHash(const VertexValues& values, unsigned vertex) {
    static constexpr std::uint64_t factors[maxKeys] = {
        0x9E3779B97F4A7C15u, 0xC2B2AE3D27D4EB4Fu, 0x165667B19E3779F9u,
        0xD6E8FEB86659FD93u, 0xFF51AFD7ED558CCDu, 0xC4CEB9FE1A85EC53u,
        0x94D049BB133111EBu, 0xBF58476D1CE4E5B9u, 0x27D4EB2F165667C5u};
    std::uint64_t keys[maxKeys];
    const unsigned count = WrittenKeys(values, vertex, keys);
    std::uint64_t hash = count;
    for (unsigned k = 0; k < count; ++k) {
        hash += keys[k] * factors[k];
    }
    hash ^= hash >> 33;
    hash *= 0xFF51AFD7ED558CCDu;
    hash ^= hash >> 33;
    hash *= 0xC4CEB9FE1A85EC53u;
    return hash ^ (hash >> 33);
}

// Runs work(begin, end) over [0, count) in a few ranges side by side, on
// up to the machine's cores: hashing and sorting the vertices of a scan are
// the numbering's bulk. A count too small to be worth a thread, or a thread
// the system refuses, runs on the calling thread. work must not throw.
template <class Work> void InRanges(std::size_t count, const Work& work) {
    constexpr std::size_t leastPerThread = std::size_t(1) << 16;
    constexpr unsigned mostThreads = 8;
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const std::size_t ranges =
        std::min<std::size_t>(std::min(cores, mostThreads), count / leastPerThread);
    if (ranges <= 1) {
        work(std::size_t(0), count);
        return;
    }
    const std::size_t step = (count + ranges - 1) / ranges;
    std::vector<std::thread> threads;
    threads.reserve(ranges - 1);
    for (std::size_t r = 1; r < ranges; ++r) {
        const std::size_t begin = std::min(count, r * step);
        const std::size_t end = std::min(count, begin + step);
        try {
            threads.emplace_back(work, begin, end);
        } catch (const std::system_error&) {
            work(begin, end);
        }
    }
    work(std::size_t(0), std::min(count, step));
    for (std::thread& thread : threads) {
        thread.join();
    }
}

bool HoldsRepeat(std::vector<std::uint64_t>::iterator begin,
                 std::vector<std::uint64_t>::iterator end) {
    std::sort(begin, end);
    return std::adjacent_find(begin, end) != end;
}

// Whether no two hashes are the same, by a sort: one pass spreads them into
// buckets by their top bits, a few hashes to a bucket (a few dozen past a
// million: at most 2^16 buckets, whose write positions stay in the cache),
// and each bucket is sorted on its own.
bool AllHashesDistinct(const std::vector<std::uint64_t>& hashes) {
    unsigned bucketBits = 1;
    while (bucketBits < 16 && (std::size_t(1) << (bucketBits + 2)) < hashes.size()) {
        ++bucketBits;
    }
    const unsigned shift = 64 - bucketBits;
    std::vector<std::uint32_t> bucketStart((std::size_t(1) << bucketBits) + 1, 0);
    for (std::uint64_t hash : hashes) {
        ++bucketStart[(hash >> shift) + 1];
    }
    for (std::size_t b = 1; b < bucketStart.size(); ++b) {
        bucketStart[b] += bucketStart[b - 1];
    }
    std::vector<std::uint32_t> next(bucketStart.begin(), bucketStart.end() - 1);
    std::vector<std::uint64_t> spread(hashes.size());
    for (std::uint64_t hash : hashes) {
        spread[next[hash >> shift]++] = hash;
    }
    std::atomic<bool> repeat{false};
    InRanges(bucketStart.size() - 1, [&](std::size_t first, std::size_t last) {
        for (std::size_t b = first; b < last && !repeat.load(std::memory_order_relaxed); ++b) {
            if (HoldsRepeat(spread.begin() + bucketStart[b], spread.begin() + bucketStart[b + 1])) {
                repeat.store(true, std::memory_order_relaxed);
            }
        }
    });
    return !repeat.load();
}

// Whether no two used vertices are written alike, proved without a table:
// vertices written alike have equal hashes, so when the hashes of the used
// vertices hold no repeat, every vertex is distinct. A repeat proves nothing
// (it may be a collision), and the caller numbers the vertices. Meshes with a
// vertex per face corner repeat vertices near the start of the array: a
// repeat among the first vertices ends the proof before the rest is hashed.
bool AllDistinctAsWritten(const VertexValues& values, const std::vector<unsigned char>& used,
                          std::size_t usedCount) {
    constexpr std::size_t firstVertices = 1024;
    std::vector<std::uint64_t> hashes;
    hashes.reserve(usedCount);
    std::size_t v = 0;
    for (; v < used.size() && hashes.size() < firstVertices; ++v) {
        if (used[v] != 0) {
            hashes.push_back(VertexHash(values, static_cast<unsigned>(v)));
        }
    }
    if (hashes.size() == firstVertices) {
        std::vector<std::uint64_t> first = hashes;
        if (HoldsRepeat(first.begin(), first.end())) {
            return false;
        }
    }
    if (usedCount == used.size()) {
        // Every vertex used: the rest hashed side by side, each in its place.
        hashes.resize(used.size());
        InRanges(used.size() - v, [&](std::size_t first, std::size_t last) {
            for (std::size_t i = v + first; i < v + last; ++i) {
                hashes[i] = VertexHash(values, static_cast<unsigned>(i));
            }
        });
    } else {
        for (; v < used.size(); ++v) {
            if (used[v] != 0) {
                hashes.push_back(VertexHash(values, static_cast<unsigned>(v)));
            }
        }
    }
    return AllHashesDistinct(hashes);
}

// meshoptimizer's remap of count vertices, handed every vertex in order,
// padded to whole triangles by repeating the last, as it asserts.
std::size_t Remap(std::vector<unsigned>& number, std::size_t count,
                  const std::vector<meshopt_Stream>& streams) {
    number.assign(count, unused);
    if (count == 0) {
        return 0;
    }
    std::vector<unsigned> all((count + 2) / 3 * 3, static_cast<unsigned>(count - 1));
    for (unsigned v = 0; v < count; ++v) {
        all[v] = v;
    }
    return meshopt_generateVertexRemapMulti(number.data(), all.data(), all.size(), count,
                                            streams.data(), streams.size());
}

// Numbers each vertex by where the array first holds one written alike, the
// first distinct vertex 0; gives the count of distinct vertices. Vertices
// alike bit for bit in what is written are written alike, so the model's
// values are numbered first, in place; then only the first vertex of each
// such class has its written keys made and numbered.
std::size_t NumberAlike(const VertexValues& values, std::vector<unsigned>& number) {
    const VertexValues::Arrays& model = values.Model();
    constexpr std::size_t point = 3 * sizeof(float);
    std::vector<meshopt_Stream> streams{{model.positions, point, point}};
    if (values.HasNormals()) {
        streams.push_back({model.normals, point, point});
    }
    if (values.HasTextureCoordinates()) {
        streams.push_back({model.textureCoordinates, model.textureDimension * sizeof(float),
                           model.textureStride * sizeof(float)});
    }
    const std::size_t vertexCount = values.VertexCount();
    const std::size_t bitClasses = Remap(number, vertexCount, streams);
    if (bitClasses == 0) {
        return 0;
    }

    std::vector<unsigned> firstOfClass(bitClasses, unused);
    for (unsigned v = 0; v < vertexCount; ++v) {
        if (firstOfClass[number[v]] == unused) {
            firstOfClass[number[v]] = v;
        }
    }
    // Mostly no two classes are written alike, which their hashes prove
    // without a second remap.
    std::vector<std::uint64_t> hashes(bitClasses);
    InRanges(bitClasses, [&](std::size_t first, std::size_t last) {
        for (std::size_t c = first; c < last; ++c) {
            hashes[c] = VertexHash(values, firstOfClass[c]);
        }
    });
    if (AllHashesDistinct(hashes)) {
        return bitClasses;
    }
    std::uint64_t keys[maxKeys];
    const unsigned keyCount = WrittenKeys(values, 0, keys);
    std::vector<std::uint64_t> classKeys(bitClasses * keyCount);
    for (std::size_t c = 0; c < bitClasses; ++c) {
        WrittenKeys(values, firstOfClass[c], classKeys.data() + c * keyCount);
    }
    std::vector<unsigned> written;
    const std::size_t writtenClasses = Remap(
        written, bitClasses,
        {{classKeys.data(), keyCount * sizeof(std::uint64_t), keyCount * sizeof(std::uint64_t)}});
    for (unsigned& n : number) {
        n = written[n];
    }
    return writtenClasses;
}

} // namespace

PolygonIndex PolygonIndex::Of(const VertexValues& values, const aiMesh& mesh) {
    PolygonIndex index;
    const std::vector<unsigned char> used = UsedVertices(mesh, index.meshFace_, index.faceCount_);
    return Numbered(values, used, std::move(index));
}

PolygonIndex PolygonIndex::Of(const VertexValues& values, const std::uint32_t* corners,
                              std::size_t cornerCount, std::uint32_t faceCount) {
    PolygonIndex index;
    index.faceCount_ = faceCount;
    const std::size_t vertexCount = values.VertexCount();
    std::vector<unsigned char> used(vertexCount, 0);
    for (std::size_t c = 0; c < cornerCount; ++c) {
        if (corners[c] >= vertexCount) {
            throw std::out_of_range("corner " + std::to_string(c) + " names vertex " +
                                    std::to_string(corners[c]) + " of " +
                                    std::to_string(vertexCount));
        }
        used[corners[c]] = 1;
    }
    return Numbered(values, used, std::move(index));
}

PolygonIndex PolygonIndex::Numbered(const VertexValues& values,
                                    const std::vector<unsigned char>& used, PolygonIndex index) {
    const auto vertexCount = static_cast<std::uint32_t>(values.VertexCount());
    std::uint32_t usedCount = 0;
    for (unsigned char isUsed : used) {
        usedCount += isUsed;
    }
    std::vector<unsigned> groupVertex;
    std::size_t distinct;
    if (AllDistinctAsWritten(values, used, usedCount)) {
        if (usedCount == vertexCount) {
            // Every vertex used and distinct: the numbers stay.
            index.vertexCount_ = vertexCount;
            return index;
        }
        groupVertex.resize(vertexCount);
        for (unsigned v = 0; v < vertexCount; ++v) {
            groupVertex[v] = v;
        }
        distinct = vertexCount;
    } else {
        distinct = NumberAlike(values, groupVertex);
    }
    // Numbered anew without the vertices that no kept face uses.
    std::vector<std::uint32_t> renumbered(distinct, unused);
    index.sourceVertex_.reserve(std::min<std::size_t>(distinct, usedCount));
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

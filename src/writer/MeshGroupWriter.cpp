#include "consumer/OBJConsumerImpl.h"

#include "names/DerivedNames.h"
#include "writer/DiffuseTextureLookup.h"
#include "writer/LineFormatter.h"
#include "writer/OrderedBlockWriter.h"

#include "IdSetSet.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Orvex {

namespace {

// "%lu" of index + base in 32-bit arithmetic: the OBJ number of a 0-based
// index of the current group.
std::uint32_t ObjNumber(int index, std::uint32_t base) {
    return static_cast<std::uint32_t>(index) + base;
}

// A "v", "vt" or "vn" line: the keyword with its space, and three numbers,
// formatted in one room of the line.
void PointLine(LineFormatter& line, std::string_view keyword, double x, double y, double z) {
    constexpr std::size_t maxNumbersLength = 3 * (LineFormatter::maxRealLength + 1);
    static_assert(maxNumbersLength + 3 <= LineFormatter::maxRoom);
    char* out = line.Room(keyword.size() + maxNumbersLength);
    std::memcpy(out, keyword.data(), keyword.size());
    out = LineFormatter::FormatReal(out + keyword.size(), x);
    *out++ = ' ';
    out = LineFormatter::FormatReal(out, y);
    *out++ = ' ';
    out = LineFormatter::FormatReal(out, z);
    line.Commit(out);
    line.EndLine();
}

// The longest corner of a face line: three 10-digit numbers, "/" and "//"
// at most, and the space before the next corner.
constexpr std::size_t maxCornerLength = 3 * 10 + 3 + 1;

constexpr unsigned maxWriterThreads = 64;

// The writer threads of one mesh group, started when its first step that is
// large enough needs them, and stopped when the group is written or its
// writing throws. The count is the writer's threads in all, the calling one
// among them: it reads the host and packs the blocks, and threadCount - 1
// workers format them, so that a count of the machine's cores keeps that
// many busy and no more.
struct GroupThreads {
    LineFormatter& line;
    unsigned threadCount;
    // The lines of a block (4096 make about 100 KiB of text); a step of
    // fewer than two blocks' lines stays on the calling thread, where
    // starting threads would cost more than it saves.
    std::uint32_t linesPerBlock;
    // Every this many blocks one is formatted by the calling thread; 0:
    // only where the workers are behind.
    std::uint32_t ownBlockEvery;
    std::optional<OrderedBlockWriter> blocks;
    std::uint32_t blocksStarted = 0;

    // Null when lineCount lines are better formatted on the calling thread.
    OrderedBlockWriter* For(std::uint32_t lineCount) {
        if (threadCount <= 1 || lineCount / 2 < linesPerBlock) {
            return nullptr;
        }
        if (!blocks) {
            blocks.emplace(line, threadCount - 1);
        }
        return &*blocks;
    }

    // Whether the calling thread formats the block it starts now itself
    // (OrderedBlockWriter::SubmitText) rather than pack it for a worker:
    // when the workers are behind, so that it would wait for them anyway.
    // Formatting lines as it reads them costs less CPU than packing them
    // for a worker to format.
    bool FormatHere() {
        ++blocksStarted;
        return (ownBlockEvery != 0 && blocksStarted % ownBlockEvery == 0) || blocks->Full();
    }
};

struct Point {
    double x;
    double y;
    double z;
};

// count "v", "vt" or "vn" lines of the points that read gives for 0 to
// count - 1. With threads, read still runs on the calling thread, in order;
// the points of each block are formatted on a worker.
template <class Read>
void WritePoints(LineFormatter& line, GroupThreads& threads, std::string_view keyword,
                 std::uint32_t count, Read read) {
    // The lines of points first to end - 1, read as they are formatted.
    const auto readAndFormat = [&read, keyword](LineFormatter& to, std::uint32_t first,
                                                std::uint32_t end) {
        for (std::uint32_t i = first; i < end; ++i) {
            const Point point = read(i);
            PointLine(to, keyword, point.x, point.y, point.z);
        }
    };
    OrderedBlockWriter* const blocks = threads.For(count);
    if (blocks == nullptr) {
        readAndFormat(line, 0, count);
        return;
    }
    const std::uint32_t linesPerBlock = threads.linesPerBlock;
    LineFormatter::Memory text;
    for (std::uint32_t first = 0; first < count; first += linesPerBlock) {
        const std::uint32_t end = first + std::min(linesPerBlock, count - first);
        if (threads.FormatHere()) {
            {
                LineFormatter textLine(text);
                readAndFormat(textLine, first, end);
            }
            blocks->SubmitText(text);
            continue;
        }
        std::vector<Point> points;
        points.reserve(end - first);
        for (std::uint32_t i = first; i < end; ++i) {
            points.push_back(read(i));
        }
        blocks->Submit([keyword, points = std::move(points)](LineFormatter& blockLine) {
            for (const Point& point : points) {
                PointLine(blockLine, keyword, point.x, point.y, point.z);
            }
        });
    }
    blocks->Drain();
}

// The factors that scale 2-D texture vertices into the diffuse texture's
// repeat. Both start at 1.0 and keep what Scale leaves in them when the
// texture has no usable size.
struct TextureFactors {
    double u = 1.0;
    double v = 1.0;
};

// Where the current group's numbers start in the file, and the file's
// material state, which the facets read and change.
struct FacetContext {
    std::uint32_t vertexBase;
    std::uint32_t uvBase;
    std::uint32_t normalBase;
    const SceneCache& sceneCache;
    MaterialNameTable& materialNames;
    UTF8String& currentMaterialId;
    IdSet& usedMaterialIds;
};

// "g name" and an empty line; an empty name is written as the group's
// number in the file.
void WriteGroupLine(LineFormatter& line, const UTF8String& groupName, std::int32_t groupNumber) {
    if (groupName.IsEmpty()) {
        line.Text("g ").Int(groupNumber).EndLine();
    } else {
        line.Text("g ").Text(groupName.Str()).EndLine();
    }
    line.EndLine();
}

// Gives the count written.
std::uint32_t WriteVertices(LineFormatter& line, GroupThreads& threads, IPolygonMesh& mesh) {
    const std::uint32_t vertexCount = mesh.VertexCount();
    WritePoints(line, threads, "v ", vertexCount, [&mesh](std::uint32_t i) {
        const MeshPoint3D vertex = mesh.Vertex(i);
        return Point{vertex.x, vertex.y, vertex.z};
    });
    return vertexCount;
}

TextureFactors ReadTextureFactors(IMaterialTexture* diffuseTexture) {
    TextureFactors factors;
    if (diffuseTexture == nullptr) {
        return factors;
    }
    diffuseTexture->Scale(factors.u, factors.v);
    double width = 0.0;
    double height = 0.0;
    if (diffuseTexture->Size(width, height) == ValueSpecified && width > 0.0 && height > 0.0) {
        factors.u = 1.0 / (width * factors.u);
        factors.v = 1.0 / (height * factors.v);
    }
    return factors;
}

// Texture vertex j of the set. The set's dimension is asked for each vertex,
// since a host may answer per vertex.
Point ReadTextureVertex(const IMeshTextureCoordinateSet& set, std::uint32_t j,
                        TextureFactors factors) {
    if (set.Dimension() == 2) {
        MeshTextureVertex2D vertex;
        if (set.TextureVertex2D(j, vertex) == 1) {
            return Point{vertex.u * factors.u, vertex.v * factors.v, 0.0};
        }
    } else {
        // 3-D texture vertices are never scaled.
        MeshTextureVertex3D vertex;
        if (set.TextureVertex3D(j, vertex) == 1) {
            return Point{vertex.u, vertex.v, vertex.w};
        }
    }
    // A vertex the host fails to deliver still gets its line, as zeros, so
    // that every later texture reference keeps its number.
    return Point{0.0, 0.0, 0.0};
}

// Every set's texture vertices, one set after the other with the same
// factors; gives their total.
std::uint32_t WriteTextureVertices(LineFormatter& line, GroupThreads& threads, IPolygonMesh& mesh,
                                   TextureFactors factors) {
    std::uint32_t textureVertexTotal = 0;
    const std::uint32_t setCount = mesh.TextureCoordinateSetCount();
    for (std::uint32_t s = 0; s < setCount; ++s) {
        const IMeshTextureCoordinateSet* set = mesh.TextureCoordinateSet(s);
        if (set == nullptr) {
            continue;
        }
        const std::uint32_t count = set->TextureVertexCount();
        textureVertexTotal += count;
        WritePoints(line, threads, "vt ", count, [set, factors](std::uint32_t j) {
            return ReadTextureVertex(*set, j, factors);
        });
    }
    return textureVertexTotal;
}

// Gives the count written.
std::uint32_t WriteNormals(LineFormatter& line, GroupThreads& threads, IPolygonMesh& mesh) {
    const std::uint32_t normalCount = mesh.NormalCount();
    WritePoints(line, threads, "vn ", normalCount, [&mesh](std::uint32_t i) {
        const MeshPoint3D normal = mesh.Normal(i);
        return Point{normal.x, normal.y, normal.z};
    });
    return normalCount;
}

// Makes materialId the material in force. The style and its name are looked
// up only here, when the material changes. An id without a stored style
// switches nothing in the file, but still counts as the material in force.
void WriteMaterialSwitch(LineFormatter& line, const UTF8String& materialId, FacetContext& context) {
    if (materialId.IsEmpty()) {
        line.Text("usemtl MATERIAL_NOT_DEFINED").EndLine();
    } else {
        const auto style = context.sceneCache.renderStyleMap.find(materialId);
        if (style != context.sceneCache.renderStyleMap.end()) {
            line.Text("usemtl ")
                .Text(context.materialNames.GetMaterialName(style->second).Str())
                .EndLine();
            context.usedMaterialIds.AddWithUniquenessCheck(style->second->Id());
        }
    }
    context.currentMaterialId = materialId;
}

// One "f" line of cornerCount corners, their numbers given by corners's
// Vertex(j), and Texture(j) and Normal(j) where the facet has them.
template <class Corners>
void WriteFaceLine(LineFormatter& line, std::uint32_t cornerCount, bool hasTexture, bool hasNormal,
                   const Corners& corners) {
    line.Text("f ");
    for (std::uint32_t j = 0; j < cornerCount; ++j) {
        char* out = line.Room(maxCornerLength);
        out = LineFormatter::FormatUnsigned(out, corners.Vertex(j));
        if (hasTexture) {
            *out++ = '/';
            out = LineFormatter::FormatUnsigned(out, corners.Texture(j));
        }
        if (hasNormal) {
            *out++ = '/';
            if (!hasTexture) {
                *out++ = '/';
            }
            out = LineFormatter::FormatUnsigned(out, corners.Normal(j));
        }
        if (j + 1 < cornerCount) {
            *out++ = ' ';
        }
        line.Commit(out);
    }
    line.EndLine();
}

// A host facet's corners, numbered from the group's bases. The bases are
// copies the compiler can keep in registers: every character written through
// a char pointer might otherwise change the context's.
struct HostCorners {
    const int* vertexIndices;
    const int* textureIndices;
    const int* normalIndices;
    std::uint32_t vertexBase;
    std::uint32_t uvBase;
    std::uint32_t normalBase;

    std::uint32_t Vertex(std::uint32_t j) const { return ObjNumber(vertexIndices[j], vertexBase); }
    std::uint32_t Texture(std::uint32_t j) const { return ObjNumber(textureIndices[j], uvBase); }
    std::uint32_t Normal(std::uint32_t j) const { return ObjNumber(normalIndices[j], normalBase); }
};

// The corners of a facet recorded in a block: for each corner its vertex
// number, then its texture and normal numbers where the facet has them.
struct RecordedCorners {
    const std::uint32_t* numbers;
    std::uint32_t stride;
    std::uint32_t normalOffset;

    std::uint32_t Vertex(std::uint32_t j) const { return numbers[j * stride]; }
    std::uint32_t Texture(std::uint32_t j) const { return numbers[j * stride + 1]; }
    std::uint32_t Normal(std::uint32_t j) const { return numbers[j * stride + normalOffset]; }
};

// Facets read on the calling thread for a worker to format: per facet its
// corner count, its flags, the length of the material lines before it when
// it has some, and its corners' numbers; the material lines' text apart.
// The words are stored through a pointer into room grown ahead, not pushed
// one by one: packing them is the calling thread's share of every facet.
struct FacetBlock {
    static constexpr std::uint32_t hasTexture = 1;
    static constexpr std::uint32_t hasNormal = 2;
    static constexpr std::uint32_t hasMaterialLines = 4;
    // Left uninitialised: every word below wordCount is written before it
    // is read.
    std::unique_ptr<std::uint32_t[]> words;
    std::size_t capacity = 0;
    std::size_t wordCount = 0;
    std::string materialLines;

    explicit FacetBlock(std::size_t initialCapacity)
        : words(new std::uint32_t[initialCapacity]), capacity(initialCapacity) {}

    void Add(std::string_view linesBefore, const HostCorners& corners, std::uint32_t cornerCount,
             bool texture, bool normal) {
        const std::size_t needed = 3 + 3 * static_cast<std::size_t>(cornerCount);
        if (capacity - wordCount < needed) {
            Grow(wordCount + needed);
        }
        std::uint32_t* out = words.get() + wordCount;
        *out++ = cornerCount;
        *out++ = (texture ? hasTexture : 0) | (normal ? hasNormal : 0) |
                 (linesBefore.empty() ? 0 : hasMaterialLines);
        if (!linesBefore.empty()) {
            *out++ = static_cast<std::uint32_t>(linesBefore.size());
            materialLines += linesBefore;
        }
        if (texture && normal) {
            for (std::uint32_t j = 0; j < cornerCount; ++j, out += 3) {
                out[0] = corners.Vertex(j);
                out[1] = corners.Texture(j);
                out[2] = corners.Normal(j);
            }
        } else if (texture || normal) {
            for (std::uint32_t j = 0; j < cornerCount; ++j, out += 2) {
                out[0] = corners.Vertex(j);
                out[1] = texture ? corners.Texture(j) : corners.Normal(j);
            }
        } else {
            for (std::uint32_t j = 0; j < cornerCount; ++j) {
                *out++ = corners.Vertex(j);
            }
        }
        wordCount = static_cast<std::size_t>(out - words.get());
    }

    void Grow(std::size_t needed) {
        const std::size_t grown = std::max(2 * capacity, needed);
        std::unique_ptr<std::uint32_t[]> larger(new std::uint32_t[grown]);
        std::copy(words.get(), words.get() + wordCount, larger.get());
        words = std::move(larger);
        capacity = grown;
    }

    void Format(LineFormatter& line) const {
        std::size_t textOffset = 0;
        for (std::size_t k = 0; k < wordCount;) {
            const std::uint32_t cornerCount = words[k++];
            const std::uint32_t flags = words[k++];
            if ((flags & hasMaterialLines) != 0) {
                const std::uint32_t length = words[k++];
                line.WriteLines(std::string_view(materialLines).substr(textOffset, length));
                textOffset += length;
            }
            const bool texture = (flags & hasTexture) != 0;
            const bool normal = (flags & hasNormal) != 0;
            const std::uint32_t stride = 1 + (texture ? 1 : 0) + (normal ? 1 : 0);
            const RecordedCorners corners{&words[k], stride, texture ? 2u : 1u};
            WriteFaceLine(line, cornerCount, texture, normal, corners);
            k += static_cast<std::size_t>(cornerCount) * stride;
        }
    }
};

// The facet's material id: the first of its facet style set where the host
// names a set that is not empty, else the mesh's.
const UTF8String* FacetMaterialId(IPolygonMesh& mesh, std::uint32_t facetIndex,
                                  const UTF8String& meshMaterialId,
                                  const IdSetSet& facetStyleSets) {
    unsigned setIndex = 0;
    // Without facet style sets no facet index can name one, so the host is
    // not asked for it facet by facet.
    if (facetStyleSets.Size() > 0 &&
        mesh.FacetRenderStyleIndex(facetIndex, setIndex) == ValueSpecified &&
        setIndex < facetStyleSets.Size() && !facetStyleSets[setIndex].IsEmpty()) {
        return &facetStyleSets[setIndex].At(0);
    }
    return &meshMaterialId;
}

// Hands the block to a worker and starts an empty one in its place.
void SubmitFacets(OrderedBlockWriter& blocks, FacetBlock& block, std::size_t wordsPerBlock) {
    blocks.Submit([full = std::make_shared<FacetBlock>(std::move(block))](
                      LineFormatter& blockLine) { full->Format(blockLine); });
    // Room for the block's last facet beyond the size that ends it.
    block = FacetBlock(wordsPerBlock + 64);
}

// The facets of three corners or more, each after the material switch it
// needs. A facet the host fails to deliver, or one of fewer corners, writes
// nothing at all. With threads, the facets are read and the materials
// switched on the calling thread as without; only the lines are formatted on
// the workers.
void WriteFacets(LineFormatter& line, GroupThreads& threads, IPolygonMesh& mesh,
                 const UTF8String& meshMaterialId, const IdSetSet& facetStyleSets,
                 FacetContext& context) {
    // The id the previous facet used, which is the material in force: ids
    // are compared only when the facet's comes from another place.
    const UTF8String* previousMaterialId = nullptr;

    const std::uint32_t facetCount = mesh.FacetCount();
    OrderedBlockWriter* const blocks = threads.For(facetCount);
    // A triangle with texture and normal numbers takes 11 words.
    const std::size_t wordsPerBlock = 12 * static_cast<std::size_t>(threads.linesPerBlock);
    FacetBlock block(blocks != nullptr ? wordsPerBlock + 64 : 0);
    LineFormatter::Memory materialLines;
    // A block the calling thread formats itself, when the workers are
    // behind as it starts: its text, and the facets it holds.
    LineFormatter::Memory text;
    std::optional<LineFormatter> textLine;
    std::uint32_t textFacets = 0;
    for (std::uint32_t i = 0; i < facetCount; ++i) {
        const IMeshFacet* facet = nullptr;
        if (mesh.Facet(i, facet) == 0 || facet == nullptr) {
            continue;
        }
        const std::uint32_t cornerCount = facet->IndexCount();
        if (cornerCount < 3) {
            continue;
        }

        if (blocks != nullptr && !textLine && block.wordCount == 0 && threads.FormatHere()) {
            textLine.emplace(text);
            textFacets = 0;
        }
        const UTF8String* materialId = FacetMaterialId(mesh, i, meshMaterialId, facetStyleSets);
        if (materialId != previousMaterialId && *materialId != context.currentMaterialId) {
            if (blocks == nullptr) {
                WriteMaterialSwitch(line, *materialId, context);
            } else if (textLine) {
                WriteMaterialSwitch(*textLine, *materialId, context);
            } else {
                LineFormatter materialLine(materialLines);
                WriteMaterialSwitch(materialLine, *materialId, context);
            }
        }
        previousMaterialId = materialId;

        const int* vertexIndices = facet->VertexIndices();
        const int* normalIndices = facet->NormalIndices();
        std::uint32_t textureSetCount = 0;
        std::uint32_t textureStride = 0;
        const int* textureIndices = nullptr;
        facet->TextureIndices(textureSetCount, textureStride, textureIndices);
        const bool hasTexture = textureSetCount >= 1;
        const HostCorners corners{vertexIndices,      textureIndices, normalIndices,
                                  context.vertexBase, context.uvBase, context.normalBase};
        if (blocks == nullptr) {
            WriteFaceLine(line, cornerCount, hasTexture, normalIndices != nullptr, corners);
            continue;
        }
        if (textLine) {
            WriteFaceLine(*textLine, cornerCount, hasTexture, normalIndices != nullptr, corners);
            if (++textFacets == threads.linesPerBlock) {
                textLine.reset();
                blocks->SubmitText(text);
            }
            continue;
        }
        block.Add(materialLines.View(), corners, cornerCount, hasTexture, normalIndices != nullptr);
        materialLines.size = 0;
        if (block.wordCount >= wordsPerBlock) {
            SubmitFacets(*blocks, block, wordsPerBlock);
        }
    }
    if (blocks != nullptr) {
        if (textLine) {
            textLine.reset();
            blocks->SubmitText(text);
        } else if (block.wordCount != 0) {
            SubmitFacets(*blocks, block, 0);
        }
        blocks->Drain();
    }
}

// The file's totals, after its last group.
void WriteStatistics(LineFormatter& line, std::uint32_t vertexTotal, std::uint32_t uvTotal,
                     std::uint32_t normalTotal, std::uint32_t facetTotal, std::int32_t groupTotal) {
    line.Text("# ").Unsigned(vertexTotal).Text(" vertices").EndLine();
    line.Text("# ").Unsigned(uvTotal).Text(" texture params").EndLine();
    line.Text("# ").Unsigned(normalTotal).Text(" normals").EndLine();
    line.Text("# ").Unsigned(facetTotal).Text(" facets").EndLine();
    line.EndLine();
    line.Text("# ").Int(groupTotal).Text(" groups").EndLine();
}

} // namespace

void OBJConsumerImpl::WriteMeshGroup(FILE* file, IPolygonMesh* mesh, bool isLastMesh,
                                     IdSet& usedMaterialIds) {
    LineFormatter line(file);
    // Declared after line, which its threads write to: they stop first.
    GroupThreads threads{line,
                         std::min(std::max(options->WriterThreadCount(), 1u), maxWriterThreads),
                         std::max(writerBlockLines, 1u),
                         writerOwnBlockEvery,
                         {}};

    ++groupCount;
    // Control characters would split the line and become "_"; spaces stay.
    const UTF8String groupName(groupNames->MakeUniqueName(ReplaceControlCharacters(mesh->Name())));
    WriteGroupLine(line, groupName, groupCount);

    const std::uint32_t vertexCount = WriteVertices(line, threads, *mesh);

    // The style ids are read once, for the texture and for the facets.
    const IdSet meshStyleIds = mesh->RenderStyleIds();
    IdSetSet facetStyleSets;
    mesh->FacetRenderStyleIds(facetStyleSets);
    const TextureFactors factors =
        ReadTextureFactors(MeshDiffuseTexture(*sceneCache, *mesh, facetStyleSets, meshStyleIds));
    const std::uint32_t textureVertexTotal = WriteTextureVertices(line, threads, *mesh, factors);

    const std::uint32_t normalCount = WriteNormals(line, threads, *mesh);

    const UTF8String& meshMaterialId =
        meshStyleIds.Size() > 0 ? meshStyleIds.At(0) : defaultMaterialId;
    FacetContext context{vertexBase,        uvBase,         normalBase, *sceneCache, *materialNames,
                         currentMaterialId, usedMaterialIds};
    WriteFacets(line, threads, *mesh, meshMaterialId, facetStyleSets, context);
    line.EndLine();

    vertexBase += vertexCount;
    normalBase += normalCount;
    uvBase += textureVertexTotal;
    facetCount += mesh->FacetCount();

    if (isLastMesh) {
        WriteStatistics(line, vertexBase - 1, uvBase - 1, normalBase - 1, facetCount, groupCount);
    }
}

} // namespace Orvex

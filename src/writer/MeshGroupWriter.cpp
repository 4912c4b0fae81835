#include "consumer/OBJConsumerImpl.h"

#include "names/DerivedNames.h"
#include "writer/DiffuseTextureLookup.h"
#include "writer/LineFormatter.h"

#include "IdSetSet.h"

#include <cstring>
#include <string_view>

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
    static_assert(maxNumbersLength + 3 <= LineFormatter::bufferSize);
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
std::uint32_t WriteVertices(LineFormatter& line, IPolygonMesh& mesh) {
    const std::uint32_t vertexCount = mesh.VertexCount();
    for (std::uint32_t i = 0; i < vertexCount; ++i) {
        const MeshPoint3D vertex = mesh.Vertex(i);
        PointLine(line, "v ", vertex.x, vertex.y, vertex.z);
    }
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

// One set's "vt" lines. The set's dimension is asked for each vertex, since
// a host may answer per vertex.
void WriteTextureSet(LineFormatter& line, const IMeshTextureCoordinateSet& set, std::uint32_t count,
                     TextureFactors factors) {
    for (std::uint32_t j = 0; j < count; ++j) {
        double u = 0.0;
        double v = 0.0;
        double w = 0.0;
        if (set.Dimension() == 2) {
            MeshTextureVertex2D vertex;
            if (set.TextureVertex2D(j, vertex) == 1) {
                u = vertex.u * factors.u;
                v = vertex.v * factors.v;
            }
        } else {
            // 3-D texture vertices are never scaled.
            MeshTextureVertex3D vertex;
            if (set.TextureVertex3D(j, vertex) == 1) {
                u = vertex.u;
                v = vertex.v;
                w = vertex.w;
            }
        }
        // A vertex the host fails to deliver still gets its line, as zeros,
        // so that every later texture reference keeps its number.
        PointLine(line, "vt ", u, v, w);
    }
}

// Every set's texture vertices, one set after the other with the same
// factors; gives their total.
std::uint32_t WriteTextureVertices(LineFormatter& line, IPolygonMesh& mesh,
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
        WriteTextureSet(line, *set, count, factors);
    }
    return textureVertexTotal;
}

// Gives the count written.
std::uint32_t WriteNormals(LineFormatter& line, IPolygonMesh& mesh) {
    const std::uint32_t normalCount = mesh.NormalCount();
    for (std::uint32_t i = 0; i < normalCount; ++i) {
        const MeshPoint3D normal = mesh.Normal(i);
        PointLine(line, "vn ", normal.x, normal.y, normal.z);
    }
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

// One "f" line, its corners numbered from the group's bases.
void WriteFacetLine(LineFormatter& line, const IMeshFacet& facet, std::uint32_t cornerCount,
                    const FacetContext& context) {
    const int* vertexIndices = facet.VertexIndices();
    const int* normalIndices = facet.NormalIndices();
    std::uint32_t textureSetCount = 0;
    std::uint32_t textureStride = 0;
    const int* textureIndices = nullptr;
    facet.TextureIndices(textureSetCount, textureStride, textureIndices);
    const bool hasTexture = textureSetCount >= 1;
    // Copies the compiler can keep in registers: every character written
    // through out might otherwise change the context's bases.
    const std::uint32_t vertexBase = context.vertexBase;
    const std::uint32_t uvBase = context.uvBase;
    const std::uint32_t normalBase = context.normalBase;

    line.Text("f ");
    for (std::uint32_t j = 0; j < cornerCount; ++j) {
        char* out = line.Room(maxCornerLength);
        out = LineFormatter::FormatUnsigned(out, ObjNumber(vertexIndices[j], vertexBase));
        if (hasTexture) {
            *out++ = '/';
            out = LineFormatter::FormatUnsigned(out, ObjNumber(textureIndices[j], uvBase));
        }
        if (normalIndices != nullptr) {
            *out++ = '/';
            if (!hasTexture) {
                *out++ = '/';
            }
            out = LineFormatter::FormatUnsigned(out, ObjNumber(normalIndices[j], normalBase));
        }
        if (j + 1 < cornerCount) {
            *out++ = ' ';
        }
        line.Commit(out);
    }
    line.EndLine();
}

// The facets of three corners or more, each after the material switch it
// needs. A facet the host fails to deliver, or one of fewer corners, writes
// nothing at all.
void WriteFacets(LineFormatter& line, IPolygonMesh& mesh, const UTF8String& meshMaterialId,
                 const IdSetSet& facetStyleSets, FacetContext& context) {
    // Without facet style sets no facet index can name one, so the host is
    // not asked for it facet by facet.
    const bool hasFacetStyles = facetStyleSets.Size() > 0;
    // The id the previous facet used, which is the material in force: ids
    // are compared only when the facet's comes from another place.
    const UTF8String* previousMaterialId = nullptr;

    const std::uint32_t facetCount = mesh.FacetCount();
    for (std::uint32_t i = 0; i < facetCount; ++i) {
        const IMeshFacet* facet = nullptr;
        if (mesh.Facet(i, facet) == 0 || facet == nullptr) {
            continue;
        }
        const std::uint32_t cornerCount = facet->IndexCount();
        if (cornerCount < 3) {
            continue;
        }

        const UTF8String* materialId = &meshMaterialId;
        unsigned setIndex = 0;
        if (hasFacetStyles && mesh.FacetRenderStyleIndex(i, setIndex) == ValueSpecified &&
            setIndex < facetStyleSets.Size() && !facetStyleSets[setIndex].IsEmpty()) {
            materialId = &facetStyleSets[setIndex].At(0);
        }
        if (materialId != previousMaterialId && *materialId != context.currentMaterialId) {
            WriteMaterialSwitch(line, *materialId, context);
        }
        previousMaterialId = materialId;

        WriteFacetLine(line, *facet, cornerCount, context);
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

    ++groupCount;
    // Control characters would split the line and become "_"; spaces stay.
    const UTF8String groupName(groupNames->MakeUniqueName(ReplaceControlCharacters(mesh->Name())));
    WriteGroupLine(line, groupName, groupCount);

    const std::uint32_t vertexCount = WriteVertices(line, *mesh);

    // The style ids are read once, for the texture and for the facets.
    const IdSet meshStyleIds = mesh->RenderStyleIds();
    IdSetSet facetStyleSets;
    mesh->FacetRenderStyleIds(facetStyleSets);
    const TextureFactors factors =
        ReadTextureFactors(MeshDiffuseTexture(*sceneCache, *mesh, facetStyleSets, meshStyleIds));
    const std::uint32_t textureVertexTotal = WriteTextureVertices(line, *mesh, factors);

    const std::uint32_t normalCount = WriteNormals(line, *mesh);

    const UTF8String& meshMaterialId =
        meshStyleIds.Size() > 0 ? meshStyleIds.At(0) : defaultMaterialId;
    FacetContext context{vertexBase,        uvBase,         normalBase, *sceneCache, *materialNames,
                         currentMaterialId, usedMaterialIds};
    WriteFacets(line, *mesh, meshMaterialId, facetStyleSets, context);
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

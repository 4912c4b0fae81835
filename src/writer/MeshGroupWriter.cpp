#include "consumer/OBJConsumerImpl.h"

#include "names/DerivedNames.h"
#include "writer/DiffuseTextureLookup.h"
#include "writer/FacetSink.h"
#include "writer/GroupLines.h"
#include "writer/GroupThreads.h"
#include "writer/LineFormatter.h"

#include "IdSetSet.h"

#include <cstdint>

namespace Orvex {

namespace {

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
std::uint32_t WriteVertices(GroupThreads& threads, IPolygonMesh& mesh) {
    const std::uint32_t vertexCount = mesh.VertexCount();
    threads.WritePoints("v ", vertexCount, [&mesh](std::uint32_t i) {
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
std::uint32_t WriteTextureVertices(GroupThreads& threads, IPolygonMesh& mesh,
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
        threads.WritePoints("vt ", count, [set, factors](std::uint32_t j) {
            return ReadTextureVertex(*set, j, factors);
        });
    }
    return textureVertexTotal;
}

// Gives the count written.
std::uint32_t WriteNormals(GroupThreads& threads, IPolygonMesh& mesh) {
    const std::uint32_t normalCount = mesh.NormalCount();
    threads.WritePoints("vn ", normalCount, [&mesh](std::uint32_t i) {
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

// The facets of three corners or more, each after the material switch it
// needs, all into one sink. A facet the host fails to deliver, or one of
// fewer corners, writes nothing at all. With threads, the facets are read
// and the materials switched on the calling thread as without; the sink
// formats the lines there or hands them to the workers.
void WriteFacets(LineFormatter& line, GroupThreads& threads, IPolygonMesh& mesh,
                 const UTF8String& meshMaterialId, const IdSetSet& facetStyleSets,
                 FacetContext& context) {
    // The id the previous facet used, which is the material in force: ids
    // are compared only when the facet's comes from another place.
    const UTF8String* previousMaterialId = nullptr;

    const std::uint32_t facetCount = mesh.FacetCount();
    FacetSink sink(line, threads, facetCount);
    for (std::uint32_t i = 0; i < facetCount; ++i) {
        const IMeshFacet* facet = nullptr;
        if (mesh.Facet(i, facet) == 0 || facet == nullptr) {
            continue;
        }
        const std::uint32_t cornerCount = facet->IndexCount();
        if (cornerCount < 3) {
            continue;
        }

        sink.BeginFacet();
        const UTF8String* materialId = FacetMaterialId(mesh, i, meshMaterialId, facetStyleSets);
        if (materialId != previousMaterialId && *materialId != context.currentMaterialId) {
            WriteMaterialSwitch(sink.MaterialLines(), *materialId, context);
        }
        previousMaterialId = materialId;

        const int* vertexIndices = facet->VertexIndices();
        const int* normalIndices = facet->NormalIndices();
        std::uint32_t textureSetCount = 0;
        std::uint32_t textureStride = 0;
        const int* textureIndices = nullptr;
        facet->TextureIndices(textureSetCount, textureStride, textureIndices);
        const HostCorners corners{vertexIndices,      textureIndices, normalIndices,
                                  context.vertexBase, context.uvBase, context.normalBase};
        sink.Face(corners, cornerCount, textureSetCount >= 1, normalIndices != nullptr);
    }
    sink.Finish();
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

void OBJConsumerImpl::WriteMeshGroup(LineFormatter& line, IPolygonMesh* mesh, bool isLastMesh,
                                     IdSet& usedMaterialIds) {
    GroupThreads threads(line, options->WriterThreadCount(), writerBlockLines, writerOwnBlockEvery);

    ++groupCount;
    // Control characters would split the line and become "_"; spaces stay.
    const UTF8String groupName(groupNames->MakeUniqueName(ReplaceControlCharacters(mesh->Name())));
    WriteGroupLine(line, groupName, groupCount);

    const std::uint32_t vertexCount = WriteVertices(threads, *mesh);

    // The style ids are read once, for the texture and for the facets.
    const IdSet meshStyleIds = mesh->RenderStyleIds();
    IdSetSet facetStyleSets;
    mesh->FacetRenderStyleIds(facetStyleSets);
    const TextureFactors factors =
        ReadTextureFactors(MeshDiffuseTexture(*sceneCache, *mesh, facetStyleSets, meshStyleIds));
    const std::uint32_t textureVertexTotal = WriteTextureVertices(threads, *mesh, factors);

    const std::uint32_t normalCount = WriteNormals(threads, *mesh);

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

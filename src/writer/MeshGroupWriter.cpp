#include "consumer/OBJConsumerImpl.h"

#include "writer/DiffuseTextureLookup.h"
#include "writer/LineFormatter.h"
#include "writer/NameSanitizer.h"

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

} // namespace

void OBJConsumerImpl::WriteMeshGroup(FILE* file, IPolygonMesh* mesh, bool isLastMesh,
                                     IdSet& usedMaterialIds) {
    LineFormatter line(file);

    ++groupCount;
    // Control characters would split the line and become "_"; spaces stay.
    const UTF8String groupName(groupNames->MakeUniqueName(ReplaceControlCharacters(mesh->Name())));
    if (groupName.IsEmpty()) {
        line.Text("g ").Int(groupCount).EndLine();
    } else {
        line.Text("g ").Text(groupName.Str()).EndLine();
    }
    line.EndLine();

    const std::uint32_t vertexCount = mesh->VertexCount();
    for (std::uint32_t i = 0; i < vertexCount; ++i) {
        const MeshPoint3D vertex = mesh->Vertex(i);
        PointLine(line, "v ", vertex.x, vertex.y, vertex.z);
    }

    // 2-D texture vertices are scaled into the diffuse texture's repeat.
    // Both factors start at 1.0 and keep what Scale leaves in them when the
    // texture has no usable size.
    // The style ids are read once, for the texture and for the facets.
    const IdSet meshStyleIds = mesh->RenderStyleIds();
    IdSetSet facetStyleSets;
    mesh->FacetRenderStyleIds(facetStyleSets);
    double uFactor = 1.0;
    double vFactor = 1.0;
    IMaterialTexture* const diffuseTexture =
        MeshDiffuseTexture(*sceneCache, *mesh, facetStyleSets, meshStyleIds);
    if (diffuseTexture != nullptr) {
        diffuseTexture->Scale(uFactor, vFactor);
        double width = 0.0;
        double height = 0.0;
        if (diffuseTexture->Size(width, height) == ValueSpecified && width > 0.0 && height > 0.0) {
            uFactor = 1.0 / (width * uFactor);
            vFactor = 1.0 / (height * vFactor);
        }
    }

    std::uint32_t textureVertexTotal = 0;
    const std::uint32_t setCount = mesh->TextureCoordinateSetCount();
    for (std::uint32_t s = 0; s < setCount; ++s) {
        const IMeshTextureCoordinateSet* set = mesh->TextureCoordinateSet(s);
        if (set == nullptr) {
            continue;
        }
        const std::uint32_t count = set->TextureVertexCount();
        textureVertexTotal += count;
        const bool is2D = set->Dimension() == 2;
        for (std::uint32_t j = 0; j < count; ++j) {
            double u = 0.0;
            double v = 0.0;
            double w = 0.0;
            if (is2D) {
                MeshTextureVertex2D vertex;
                if (set->TextureVertex2D(j, vertex) == 1) {
                    u = vertex.u * uFactor;
                    v = vertex.v * vFactor;
                }
            } else {
                // 3-D texture vertices are never scaled.
                MeshTextureVertex3D vertex;
                if (set->TextureVertex3D(j, vertex) == 1) {
                    u = vertex.u;
                    v = vertex.v;
                    w = vertex.w;
                }
            }
            // A vertex the host fails to deliver still gets its line, as
            // zeros, so that every later texture reference keeps its number.
            PointLine(line, "vt ", u, v, w);
        }
    }

    const std::uint32_t normalCount = mesh->NormalCount();
    for (std::uint32_t i = 0; i < normalCount; ++i) {
        const MeshPoint3D normal = mesh->Normal(i);
        PointLine(line, "vn ", normal.x, normal.y, normal.z);
    }

    const UTF8String& meshMaterialId =
        meshStyleIds.Size() > 0 ? meshStyleIds.At(0) : defaultMaterialId;
    // Without facet style sets no facet index can name one, so the host is
    // not asked for it facet by facet.
    const bool hasFacetStyles = facetStyleSets.Size() > 0;
    // The id the previous facet used, which is the material in force: ids
    // are compared only when the facet's comes from another place.
    const UTF8String* previousMaterialId = nullptr;

    const std::uint32_t facetCountOfMesh = mesh->FacetCount();
    for (std::uint32_t i = 0; i < facetCountOfMesh; ++i) {
        const IMeshFacet* facet = nullptr;
        if (mesh->Facet(i, facet) == 0 || facet == nullptr) {
            continue;
        }
        const std::uint32_t cornerCount = facet->IndexCount();
        if (cornerCount < 3) {
            continue;
        }

        const UTF8String* materialId = &meshMaterialId;
        unsigned setIndex = 0;
        if (hasFacetStyles && mesh->FacetRenderStyleIndex(i, setIndex) == ValueSpecified &&
            setIndex < facetStyleSets.Size() && !facetStyleSets[setIndex].IsEmpty()) {
            materialId = &facetStyleSets[setIndex].At(0);
        }
        // The style and its name are looked up only when the material
        // changes. An id without a stored style switches nothing in the file,
        // but still counts as the material in force.
        if (materialId != previousMaterialId && *materialId != currentMaterialId) {
            if (materialId->IsEmpty()) {
                line.Text("usemtl MATERIAL_NOT_DEFINED").EndLine();
            } else {
                const auto style = sceneCache->renderStyleMap.find(*materialId);
                if (style != sceneCache->renderStyleMap.end()) {
                    line.Text("usemtl ")
                        .Text(materialNames->GetMaterialName(style->second).Str())
                        .EndLine();
                    usedMaterialIds.AddWithUniquenessCheck(style->second->Id());
                }
            }
            currentMaterialId = *materialId;
        }
        previousMaterialId = materialId;

        const int* vertexIndices = facet->VertexIndices();
        const int* normalIndices = facet->NormalIndices();
        std::uint32_t textureSetCount = 0;
        std::uint32_t textureStride = 0;
        const int* textureIndices = nullptr;
        facet->TextureIndices(textureSetCount, textureStride, textureIndices);
        const bool hasTexture = textureSetCount >= 1;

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
    line.EndLine();

    vertexBase += vertexCount;
    normalBase += normalCount;
    uvBase += textureVertexTotal;
    facetCount += mesh->FacetCount();

    if (isLastMesh) {
        line.Text("# ").Unsigned(vertexBase - 1).Text(" vertices").EndLine();
        line.Text("# ").Unsigned(uvBase - 1).Text(" texture params").EndLine();
        line.Text("# ").Unsigned(normalBase - 1).Text(" normals").EndLine();
        line.Text("# ").Unsigned(facetCount).Text(" facets").EndLine();
        line.EndLine();
        line.Text("# ").Int(groupCount).Text(" groups").EndLine();
    }
}

} // namespace Orvex

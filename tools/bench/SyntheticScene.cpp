/*
 * Builds a whole in-memory scene in the constructor: first the texture, then the styles that refer
 * to it, then one part, and last the meshes filled from grids. The layout of the case decides
 * whether each piece becomes a mesh of its own or all pieces are appended to a single mesh. Only
 * the material-switching layout then goes on to give the facets styles of their own.
 */
#include "SyntheticScene.h"

#include "SyntheticGrid.h"

#include <string>

namespace Orvex {

namespace {

constexpr std::uint32_t groupStyleCount = 16;
constexpr std::uint32_t switchStyleCount = 8;

// Appends one grid piece to the mesh: normals and texture vertices share the
// vertex numbering, so every corner is written v/t/n with one index.
void AddGridPiece(MemoryPolygonMesh& mesh, const SyntheticGrid& grid) {
    // The grid counts its vertices from 0, so its corners are shifted by what the mesh already
    // holds: after a piece of 121 vertices, corner 0 of the next piece becomes index 121. Normals
    // and texture vertices must have grown in step for the same shift to suit them.
    const auto first = static_cast<int>(mesh.vertices.size());
    // The mesh must already have a texture set, which AddEmptyMesh sees to; front() of an empty
    // list would be undefined.
    MemoryTextureCoordinateSet& uvs = *mesh.textureSets.front();
    for (std::uint32_t i = 0; i < grid.VertexCount(); ++i) {
        const SyntheticGrid::Point position = grid.Position(i);
        const SyntheticGrid::Point normal = grid.Normal(i);
        const SyntheticGrid::Uv uv = grid.TextureVertex(i);
        mesh.AddVertex(position.x, position.y, position.z);
        mesh.AddNormal(normal.x, normal.y, normal.z);
        uvs.Add(uv.u, uv.v);
    }
    for (std::uint32_t t = 0; t < grid.TriangleCount(); ++t) {
        std::uint32_t corners[3];
        grid.Triangle(t, corners);
        std::vector<int> indices = {first + static_cast<int>(corners[0]),
                                    first + static_cast<int>(corners[1]),
                                    first + static_cast<int>(corners[2])};
        MemoryMeshFacet& facet = mesh.AddFacet(indices);
        facet.normalIndices = indices;
        facet.textureIndices = std::move(indices);
    }
}

// Reserves room for the whole mesh, so that appending pieces within the capacities given doesn't
// reallocate, and lists the mesh as a child of the part. The number makes the id, so it must
// differ between the meshes of one scene.
MemoryPolygonMesh& AddEmptyMesh(MemoryScene& scene, MemoryPart& part, std::uint32_t number,
                                const char* namePrefix, std::uint64_t vertexCapacity,
                                std::uint64_t facetCapacity) {
    const std::string numberText = std::to_string(number);
    MemoryPolygonMesh& mesh = scene.AddMesh(UTF8String("mesh-" + numberText),
                                            UTF16String(UTF8String(namePrefix + numberText)));
    mesh.vertices.reserve(vertexCapacity);
    mesh.normals.reserve(vertexCapacity);
    mesh.AddTextureSet().vertices.reserve(vertexCapacity);
    mesh.facets.reserve(facetCapacity);
    part.children.push_back(mesh.id);
    return mesh;
}

} // namespace

SyntheticScene::SyntheticScene(const BenchCase& benchCase, const std::string& imagePath) {
    using Layout = BenchCase::Layout;

    MemoryMaterialTexture& texture =
        scene_.AddTexture(UTF8String("texture-1"), UTF16String(UTF8String(imagePath)));
    // Texture coordinates are in model units; one repeat covers 4 × 4 units.
    texture.size = std::make_pair(4.0, 4.0);

    const bool switches = benchCase.layout == Layout::MaterialSwitches;
    const std::uint32_t styleCount = benchCase.layout == Layout::ManyMeshes ? groupStyleCount
                                     : switches                             ? switchStyleCount
                                                                            : 1;
    for (std::uint32_t s = 1; s <= styleCount; ++s) {
        const std::string number = std::to_string(s);
        MemoryRenderStyle& style =
            scene_.AddStyle(UTF8String("style-" + number),
                            UTF16String(UTF8String((switches ? "Paint" : "Steel") + number)));
        // Red runs from 0.1 to 0.9, drops to 0 at style 10 and repeats from style 11 on.
        style.diffuse = Color(0.1 * (s % 10), 0.5, 0.8);
        if (!switches) {
            style.diffuseTextureId = texture.id;
        }
    }

    MemoryPart& part = scene_.AddPart(UTF8String("part-1"), UTF16String(UTF8String("Assembly")));
    part.renderStyleIds.AddWithUniquenessCheck(scene_.styles.front()->id);

    // The widening to 64 bits comes before the multiplication, so large grids don't wrap in 32
    // bits.
    const std::uint64_t pieceVertices = std::uint64_t(benchCase.columns + 1) * (benchCase.rows + 1);
    const std::uint64_t pieceFacets = std::uint64_t(2) * benchCase.columns * benchCase.rows;
    if (benchCase.layout == Layout::ManyMeshes) {
        for (std::uint32_t m = 0; m < benchCase.pieces; ++m) {
            MemoryPolygonMesh& mesh =
                AddEmptyMesh(scene_, part, m + 1, "Piece", pieceVertices, pieceFacets);
            mesh.renderStyleIds.AddWithUniquenessCheck(scene_.styles[m % styleCount]->id);
            // The factor is the grid's cell size, and the two extra columns leave a gap of two
            // cells between pieces. With 100 columns a piece is 7.31 wide and the next one starts
            // at 7.4562.
            AddGridPiece(mesh, SyntheticGrid(benchCase.columns, benchCase.rows,
                                             m * (benchCase.columns + 2) * 0.0731));
        }
        return;
    }

    MemoryPolygonMesh& mesh = AddEmptyMesh(
        scene_, part, 1, "Body", pieceVertices * benchCase.pieces, pieceFacets * benchCase.pieces);
    mesh.renderStyleIds.AddWithUniquenessCheck(scene_.styles.front()->id);
    for (std::uint32_t p = 0; p < benchCase.pieces; ++p) {
        AddGridPiece(mesh, SyntheticGrid(benchCase.columns, benchCase.rows,
                                         p * (benchCase.columns + 2) * 0.0731));
    }
    if (switches) {
        // One set per style, in the order of the styles, so that the index of a set is also the
        // index of its style.
        for (const auto& style : scene_.styles) {
            IdSet set;
            set.AddWithUniquenessCheck(style->id);
            mesh.facetStyleSets.Add(set);
        }
        mesh.facetStyleIndices.resize(mesh.facets.size());
        for (std::size_t i = 0; i < mesh.facets.size(); ++i) {
            // Runs of facetsPerMaterial facets take the styles in turn. With runs of 100 and 8
            // styles, facet 250 gets set 2 and facet 800 is back at set 0. facetsPerMaterial must
            // not be zero.
            mesh.facetStyleIndices[i] =
                static_cast<long>((i / benchCase.facetsPerMaterial) % styleCount);
        }
    }
}

} // namespace Orvex

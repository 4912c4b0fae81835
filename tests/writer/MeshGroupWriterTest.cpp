#include "ExportTest.h"
#include "Ids.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace Orvex;
using orvex_test::ExportTest;

using MeshGroupWriter = ExportTest;

using orvex_test::Ids;

// The first group's triangles take the four corner forms; the second group,
// of the same name, has its references shifted by the first group's counts.
TEST_F(MeshGroupWriter, TwoGroupsWithAllCornerForms) {
    MemoryPolygonMesh& first = scene.AddMesh("m1", L"Bracket");
    first.AddVertex(1, 2.5, -3);
    first.AddVertex(0, 0, 0);
    first.AddVertex(-0.000001, 1e6, 123.4567891);
    first.AddVertex(4, 5, 6);
    first.AddNormal(0, 0, 1);
    first.AddNormal(0, 1, 0);
    first.AddNormal(1, 0, 0);
    MemoryTextureCoordinateSet& uv = first.AddTextureSet();
    uv.Add(0, 0);
    uv.Add(1, 0);
    uv.Add(0.5, 1);
    first.AddFacet({0, 1, 2});
    first.AddFacet({0, 1, 2}).normalIndices = {0, 1, 2};
    first.AddFacet({0, 1, 2}).textureIndices = {0, 1, 2};
    MemoryMeshFacet& both = first.AddFacet({0, 1, 2});
    both.normalIndices = {0, 1, 2};
    both.textureIndices = {0, 1, 2};

    MemoryPolygonMesh& second = scene.AddMesh("m2", L"Bracket");
    second.AddVertex(7, 8, 9);
    second.AddVertex(10, 11, 12);
    second.AddVertex(13, 14, 15);
    second.AddVertex(16, 17, 18);
    second.AddNormal(0, 0, -1);
    second.AddTextureSet().Add(0.25, 0.75);
    MemoryMeshFacet& quad = second.AddFacet({0, 1, 2, 3});
    quad.normalIndices = {0, 0, 0, 0};
    quad.textureIndices = {0, 0, 0, 0};
    second.AddFacet({3, 2, 1}).normalIndices = {0, 0, 0};
    second.AddFacet({1, 2, 3}).textureIndices = {0, 0, 0};
    second.AddFacet({0, 2, 3});

    Store();
    Write(AllMeshes());
    ExpectFileMatchesGolden("model.obj", ".obj");
}

// Facet styles, the mesh's own style and the part's fallback decide each
// facet's material; "usemtl" appears only where it changes, also across
// groups. An unknown style id switches nothing but counts as in force.
TEST_F(MeshGroupWriter, MaterialSwitching) {
    scene.AddStyle("R", L"Red").diffuse = Color(1, 0, 0);
    scene.AddStyle("G", L"Green").diffuse = Color(0, 1, 0);

    // No style and an empty fallback: the file's first facets get no
    // "usemtl" at all, and a later switch back writes MATERIAL_NOT_DEFINED.
    MemoryPolygonMesh& plain = scene.AddMesh("plain", L"Plain");
    for (int i = 0; i < 3; ++i) {
        plain.AddVertex(i, 0, 0);
    }
    plain.AddFacet({0, 1, 2});

    MemoryPolygonMesh& styled = scene.AddMesh("styled", L"Styled");
    styled.renderStyleIds = Ids({"R"});
    for (int i = 0; i < 3; ++i) {
        styled.AddVertex(0, i, 0);
    }
    styled.facetStyleSets.Add(Ids({"G"}));
    styled.facetStyleSets.Add(IdSet());
    styled.facetStyleSets.Add(Ids({"missing"}));
    const long facetStyles[] = {-1, -1, 0, 1, 5, 2, 2, -1, 0};
    for (std::uint32_t i = 0; i < 9; ++i) {
        styled.AddFacet({0, 1, 2});
        styled.SetFacetStyle(i, facetStyles[i]);
    }
    // A skipped facet writes no material switch either.
    styled.AddFacet({0, 1});
    styled.SetFacetStyle(9, 0);

    // Green stays in force into the next group.
    MemoryPolygonMesh& inherits = scene.AddMesh("inherits", L"Inherits");
    inherits.renderStyleIds = Ids({"G"});
    for (int i = 0; i < 3; ++i) {
        inherits.AddVertex(0, 0, i);
    }
    inherits.AddFacet({0, 1, 2});
    inherits.AddFacet({2, 1, 0});

    Store();
    consumer.usesMaterials = true;
    Write({&plain, &styled, &inherits, &plain});
    ExpectFileMatchesGolden("model.obj", ".obj");
    // Red and Green, each once, in the order of their first switch.
    ExpectFileMatchesGolden("model.mtl", ".mtl");
}

// A host that fails to deliver a facet, a facet of two corners, an unnamed
// mesh and an empty mesh: every facet counts in the totals, and unnamed groups
// are numbered by their place in the file.
class FacetFailingMesh : public MemoryPolygonMesh {
public:
    using MemoryPolygonMesh::MemoryPolygonMesh;
    int Facet(std::uint32_t index, const IMeshFacet*& facet) const override {
        return index == 1 ? 0 : MemoryPolygonMesh::Facet(index, facet);
    }
};

TEST_F(MeshGroupWriter, StatisticsCountEveryFacetOfTheFile) {
    FacetFailingMesh unnamed("u", L"");
    for (int i = 0; i < 4; ++i) {
        unnamed.AddVertex(i, i, i);
    }
    unnamed.AddNormal(0, 0, 1);
    unnamed.AddTextureSet().Add(0.5, 0.5);
    unnamed.AddFacet({0, 1, 2});
    unnamed.AddFacet({1, 2, 3});
    unnamed.AddFacet({2, 3});
    unnamed.AddFacet({3, 2, 1}).normalIndices = {0, 0, 0};

    MemoryPolygonMesh empty("e", L"");
    MemoryPolygonMesh last("l", L"Last Part");
    last.AddVertex(9, 9, 9);
    last.AddVertex(8, 8, 8);
    last.AddVertex(7, 7, 7);
    last.AddFacet({0, 1, 2});

    Write({&unnamed, &empty, &last});
    ExpectFileMatchesGolden("model.obj", ".obj");
}

// 2-D texture vertices are scaled by the diffuse texture's scale and size:
// (0.5, 0.25) with scale (2, 1) and size (10, 4) gives 0.025 0.0625. 3-D sets
// are never scaled; a texture without a size scales by its scale alone; a
// mesh without a diffuse texture keeps its coordinates.
TEST_F(MeshGroupWriter, TextureVertexScaling) {
    MemoryMaterialTexture& sized = scene.AddTexture("T1", L"wood.png");
    sized.scale = {2.0, 1.0};
    sized.scaleSpecified = true;
    sized.size = std::make_pair(10.0, 4.0);
    MemoryMaterialTexture& unsized = scene.AddTexture("T2", L"tile.png");
    unsized.scale = {2.0, 3.0};
    unsized.scaleSpecified = true;
    scene.AddStyle("S1", L"Wood").diffuseTextureId = UTF8String("T1");
    scene.AddStyle("S2", L"Tile").diffuseTextureId = UTF8String("T2");

    MemoryPolygonMesh& wood = scene.AddMesh("wood", L"Wood");
    wood.renderStyleIds = Ids({"S1"});
    MemoryTextureCoordinateSet& planar = wood.AddTextureSet();
    planar.Add(0.5, 0.25);
    planar.Add(1, 1);
    wood.textureSets.push_back(nullptr);
    wood.AddTextureSet();
    wood.AddTextureSet(3).Add(0.5, 0.25, 0.75);

    MemoryPolygonMesh& tile = scene.AddMesh("tile", L"Tile");
    tile.renderStyleIds = Ids({"S2"});
    tile.AddTextureSet().Add(0.5, 0.25);

    MemoryPolygonMesh& bare = scene.AddMesh("bare", L"Bare");
    bare.AddTextureSet().Add(0.5, 0.25);

    Store();
    Register(sized, "model/wood.png");
    Register(unsized, "model/tile.png");
    Write(AllMeshes());
    ExpectFileMatchesGolden("model.obj", ".obj");
}

class VertexFailingSet : public MemoryTextureCoordinateSet {
public:
    int TextureVertex2D(std::uint32_t index, MeshTextureVertex2D& vertex) const override {
        return index == 2 ? 0 : MemoryTextureCoordinateSet::TextureVertex2D(index, vertex);
    }
};

// A texture vertex the host fails to deliver still takes its number, so that
// the facets of this group and the next one point at the right coordinates.
TEST_F(MeshGroupWriter, UndeliveredTextureVertexKeepsNumbering) {
    MemoryPolygonMesh& first = scene.AddMesh("a", L"A");
    auto failing = std::make_unique<VertexFailingSet>();
    for (int i = 0; i < 4; ++i) {
        first.AddVertex(i, 0, 0);
        failing->Add(i * 0.25, 1);
    }
    first.textureSets.push_back(std::move(failing));
    first.AddFacet({0, 1, 3}).textureIndices = {0, 1, 3};

    MemoryPolygonMesh& second = scene.AddMesh("b", L"B");
    for (int i = 0; i < 3; ++i) {
        second.AddVertex(0, i, 0);
    }
    second.AddTextureSet().Add(0.125, 0.5);
    second.AddFacet({0, 1, 2}).textureIndices = {0, 0, 0};

    Store();
    Write(AllMeshes());
    ExpectFileMatchesGolden("model.obj", ".obj");
}

// A set whose dimension changes from one call to the next, by a list of
// answers it gives in turn.
class ChangingDimensionSet : public MemoryTextureCoordinateSet {
public:
    explicit ChangingDimensionSet(std::vector<std::uint32_t> answers)
        : answers_(std::move(answers)) {}
    std::uint32_t Dimension() const override { return answers_[calls_++ % answers_.size()]; }

private:
    std::vector<std::uint32_t> answers_;
    mutable std::size_t calls_ = 0;
};

// Each texture vertex is written by the dimension the set gives for it: 2-D
// ones scaled into the texture (size 4 × 2), the others as (u, v, w)
// unchanged. Asked once per set, the first answer would decide them all.
TEST_F(MeshGroupWriter, TextureDimensionIsAskedForEveryVertex) {
    MemoryMaterialTexture& texture = scene.AddTexture("T", L"wood.png");
    texture.size = std::make_pair(4.0, 2.0);
    scene.AddStyle("S", L"Wood").diffuseTextureId = UTF8String("T");
    MemoryPolygonMesh& mesh = scene.AddMesh("m", L"M");
    mesh.renderStyleIds = Ids({"S"});
    auto set = std::make_unique<ChangingDimensionSet>(std::vector<std::uint32_t>{2, 3, 3, 2});
    for (int i = 1; i <= 4; ++i) {
        set->Add(i, i, 0.5);
    }
    mesh.textureSets.push_back(std::move(set));
    Store();
    Register(texture, "model/wood.png");

    const std::string written = orvex_test::ReadFile(Write({&mesh}));
    EXPECT_NE(written.find("\nvt 0.250000 0.500000 0.000000\n"
                           "vt 2.000000 2.000000 0.500000\n"
                           "vt 3.000000 3.000000 0.500000\n"
                           "vt 1.000000 2.000000 0.000000\n"),
              std::string::npos)
        << written;
}

// A write ended by a host exception leaves its material in force; the next
// file must still switch to its own first material.
class NameFailingMesh : public MemoryPolygonMesh {
public:
    using MemoryPolygonMesh::MemoryPolygonMesh;
    UTF16String Name() const override { throw std::runtime_error("name not available"); }
};

TEST_F(MeshGroupWriter, InterruptedWriteDoesNotCarryMaterialIntoNextFile) {
    scene.AddStyle("R", L"Red");
    MemoryPolygonMesh& red = scene.AddMesh("red", L"Red Mesh");
    red.renderStyleIds = Ids({"R"});
    for (int i = 0; i < 3; ++i) {
        red.AddVertex(i, 1, 0);
    }
    red.AddFacet({0, 1, 2});
    NameFailingMesh failing("bad", L"Bad");
    Store();

    EXPECT_THROW(Write({&red, &failing}, "broken.obj"), std::runtime_error);
    EXPECT_EQ(consumer.filesWritten, 0);
    Write({&red});
    EXPECT_EQ(consumer.filesWritten, 1);
    const std::string written = orvex_test::ReadFile(dir.Path() / "model.obj");
    EXPECT_NE(written.find("usemtl Red\nf 1 2 3\n"), std::string::npos) << written;
}

} // namespace

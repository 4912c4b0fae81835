#include "ExportTest.h"

namespace {

using namespace Orvex;
using orvex_test::ExportTest;

using MtlWriter = ExportTest;

// One triangle per style id, in the given order, in one mesh.
MemoryPolygonMesh& AddMeshUsing(MemoryScene& scene, std::initializer_list<const char*> styleIds) {
    MemoryPolygonMesh& mesh = scene.AddMesh("mesh", L"Mesh");
    for (int i = 0; i < 3; ++i) {
        mesh.AddVertex(i, 0, 0);
    }
    std::uint32_t facet = 0;
    for (const char* id : styleIds) {
        IdSet set;
        set.AddWithUniquenessCheck(id);
        mesh.facetStyleSets.Add(set);
        mesh.AddFacet({0, 1, 2});
        mesh.SetFacetStyle(facet, facet);
        ++facet;
    }
    return mesh;
}

// Every line kind of a block; a style that specifies nothing; map lines left
// out without their colour line or their registered texture. The blocks come
// in the order of the first switch to each style: B, A, B, C gives B, A, C.
TEST_F(MtlWriter, EveryLineKindInFirstUseOrder) {
    MemoryRenderStyle& full = scene.AddStyle("A", L"Full");
    full.ambient = Color(0.2, 0.2, 0.2);
    full.diffuse = Color(0.8, 0.5, 0.25);
    full.specular = Color(1, 1, 1);
    full.shininess = 0.5;
    full.opacity = 0.25;
    full.transmissionFilter = Color(0.1, 0.2, 0.3);
    full.ambientTextureId = UTF8String("TA");
    full.diffuseTextureId = UTF8String("TD");
    full.specularTextureId = UTF8String("TS");
    scene.AddStyle("B", L"Plain");
    MemoryRenderStyle& partial = scene.AddStyle("C", L"Partial");
    partial.ambientTextureId = UTF8String("TA");
    partial.specularTextureId = UTF8String("TS");
    partial.diffuseTextureId = UTF8String("never registered");
    AddMeshUsing(scene, {"B", "A", "B", "C"});
    MemoryMaterialTexture& ambient = scene.AddTexture("TA", L"a.png");
    MemoryMaterialTexture& diffuse = scene.AddTexture("TD", L"wood.png");
    MemoryMaterialTexture& specular = scene.AddTexture("TS", L"s.png");

    Store();
    Register(ambient, "model/a.png");
    Register(diffuse, "model/wood.png");
    Register(specular, "model/s.png");
    Write(AllMeshes());
    ExpectFileMatchesGolden("model.obj", ".obj");
    ExpectFileMatchesGolden("model.mtl", ".mtl");
    // Lookups insert nothing into the texture map.
    EXPECT_EQ(consumer.sceneCache->textureMap.count("never registered"), 0u);
}

// Material names as they appear after both "usemtl" and "newmtl": spaces and
// control characters become "_", two styles of one name get distinct names,
// and an unnamed style is named by its diffuse colour, else by its id.
TEST_F(MtlWriter, MaterialNames) {
    scene.AddStyle("s1", L"Brushed Steel");
    scene.AddStyle("s2", L"Steel");
    scene.AddStyle("s3", L"Steel");
    scene.AddStyle("s4", L"").diffuse = Color(1.0, 128 / 255.0, 0.0);
    scene.AddStyle("style 5", L"");
    scene.AddStyle("s6", L"Line\r\nBreak\tTab\x0085" L"Nel");
    AddMeshUsing(scene, {"s1", "s2", "s3", "s4", "style 5", "s6"});
    Store();
    Write(AllMeshes());
    ExpectFileMatchesGolden("model.obj", ".obj");
    ExpectFileMatchesGolden("model.mtl", ".mtl");
}

// A style object written into two files of one consumer keeps its name in
// both, and a second object of the same name stays distinct in the second.
TEST_F(MtlWriter, NamesHoldAcrossFiles) {
    scene.AddStyle("s1", L"Steel");
    scene.AddStyle("s2", L"Steel");
    AddMeshUsing(scene, {"s1"});
    Store();
    Write(AllMeshes(), "first.obj");
    MemoryPolygonMesh& second = AddMeshUsing(scene, {"s2", "s1"});
    consumer.Consume(&second);
    Write({&second}, "second.obj");
    const std::string mtl = orvex_test::ReadFile(dir.Path() / "second.mtl");
    EXPECT_NE(mtl.find("newmtl Steel_1\n"), std::string::npos) << mtl;
    EXPECT_NE(mtl.find("newmtl Steel\n"), std::string::npos) << mtl;
    EXPECT_NE(orvex_test::ReadFile(dir.Path() / "first.mtl").find("newmtl Steel\n"),
              std::string::npos);
}

} // namespace

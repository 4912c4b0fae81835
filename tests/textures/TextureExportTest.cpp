// A textured mesh exported through the public surface, read back by an
// independent OBJ reader.

#include "OBJConsumer.h"

#include "HostText.h"
#include "MemoryScene.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <tiny_obj_loader.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace Orvex;
using namespace orvex_test;

TEST(TextureExport, MapPathReachesAByteIdenticalCopyAndTextureVerticesAreScaled) {
    TempDir temp;
    const fs::path outputFolder = temp.Path() / fs::u8path(u8"Ærø");
    fs::create_directories(outputFolder);
    fs::create_directories(temp.Path() / "src");
    // Bytes a text-mode copy would change.
    const std::string pixels("\x89PNG\r\n\x1a\n\0\r\n\xff tail", 17);
    const fs::path image = temp.Path() / "src" / fs::u8path(u8"颜色.png");
    WriteFile(image, pixels);

    MemoryScene scene;
    MemoryMaterialTexture& texture = scene.AddTexture("tex", HostText(image));
    texture.size = std::make_pair(2.0, 4.0);
    texture.scale = {2.0, 0.5};
    texture.scaleSpecified = true;
    MemoryRenderStyle& wood = scene.AddStyle("wood", L"Wood");
    wood.diffuseTextureId = UTF8String("tex");
    MemoryPolygonMesh& mesh = scene.AddMesh("mesh", L"Board");
    mesh.renderStyleIds.AddWithUniquenessCheck("wood");
    mesh.AddVertex(0, 0, 0);
    mesh.AddVertex(1, 0, 0);
    mesh.AddVertex(1, 1, 0);
    MemoryTextureCoordinateSet& uv = mesh.AddTextureSet();
    uv.Add(0, 0);
    uv.Add(4, 0);
    uv.Add(4, 1);
    mesh.AddFacet({0, 1, 2}).textureIndices = {0, 1, 2};
    scene.AddPart("part", L"Part").children = {"mesh"};

    const fs::path objPath = outputFolder / fs::u8path(u8"模型.obj");
    OBJConsumerOptions options;
    OBJConsumer consumer(HostText(objPath), &options);
    scene.Translate(consumer);

    // tinyobjloader opens files by narrow paths, which Windows takes in its
    // ANSI code page; the streams here open the wide paths, so the library it
    // reads is the one the "mtllib" line names.
    EXPECT_NE(ReadFile(objPath).find(u8"\nmtllib 模型.mtl\n"), std::string::npos);
    std::ifstream objStream(objPath, std::ios::binary);
    std::ifstream mtlStream(outputFolder / fs::u8path(u8"模型.mtl"), std::ios::binary);
    ASSERT_TRUE(objStream && mtlStream);
    tinyobj::MaterialStreamReader materialReader(mtlStream);
    tinyobj::attrib_t attrib;
    std::vector<tinyobj::shape_t> shapes;
    std::vector<tinyobj::material_t> materials;
    std::string warnings;
    std::string errors;
    ASSERT_TRUE(tinyobj::LoadObj(&attrib, &shapes, &materials, &warnings, &errors, &objStream,
                                 &materialReader))
        << errors;
    ASSERT_EQ(materials.size(), 1u);
    const std::string mapPath = materials[0].diffuse_texname;
    EXPECT_EQ(mapPath, u8"模型/颜色.png");
    EXPECT_EQ(ReadFile(outputFolder / fs::u8path(mapPath)), pixels);

    // u is divided by width × u scale (4), v by height × v scale (2).
    const std::vector<tinyobj::real_t> expectedUv = {0.0, 0.0, 1.0, 0.0, 1.0, 0.5};
    EXPECT_EQ(attrib.texcoords, expectedUv);
}

} // namespace

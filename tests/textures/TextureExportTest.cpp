// A textured mesh exported through the public surface, read back by an
// independent OBJ reader.

#include "OBJConsumer.h"

#include "MemoryScene.h"
#include "TempDir.h"
#include "TexturePaths.h"

#include <gtest/gtest.h>

#include <tiny_obj_loader.h>

#include <filesystem>
#include <memory>
#include <string>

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
    MemoryMaterialTexture& texture = scene.AddTexture("tex", HostPath(image));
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
    OBJConsumer consumer(HostPath(objPath), &options);
    scene.Translate(consumer);

    tinyobj::ObjReaderConfig config;
    config.mtl_search_path = outputFolder.string();
    tinyobj::ObjReader reader;
    ASSERT_TRUE(reader.ParseFromFile(objPath.string(), config)) << reader.Error();
    ASSERT_EQ(reader.GetMaterials().size(), 1u);
    const std::string mapPath = reader.GetMaterials()[0].diffuse_texname;
    EXPECT_EQ(mapPath, u8"模型/颜色.png");
    EXPECT_EQ(ReadFile(outputFolder / fs::u8path(mapPath)), pixels);

    // u is divided by width × u scale (4), v by height × v scale (2).
    const std::vector<tinyobj::real_t> expectedUv = {0.0, 0.0, 1.0, 0.0, 1.0, 0.5};
    EXPECT_EQ(reader.GetAttrib().texcoords, expectedUv);
}

} // namespace

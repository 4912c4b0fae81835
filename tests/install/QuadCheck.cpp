// Reads what the example host wrote with tinyobjloader, an independent
// reader: one quad with its texture vertices, and one material whose diffuse
// map is a copy of the image. The install tests run it on each export.
//   orvex_quad_check OUTPUT.obj IMAGE

#include <gtest/gtest.h>

#include <tiny_obj_loader.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

fs::path objPath;
fs::path imagePath;

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(ExampleHost, WritesTheTexturedQuad) {
    tinyobj::ObjReaderConfig config;
    config.triangulate = false;
    config.mtl_search_path = objPath.parent_path().string();
    tinyobj::ObjReader reader;
    ASSERT_TRUE(reader.ParseFromFile(objPath.string(), config)) << reader.Error();
    EXPECT_EQ(reader.Warning(), "");

    const tinyobj::attrib_t& attrib = reader.GetAttrib();
    const std::vector<tinyobj::real_t> corners = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
    EXPECT_EQ(attrib.vertices, corners);
    const std::vector<tinyobj::real_t> uv = {0, 0, 1, 0, 1, 1, 0, 1};
    EXPECT_EQ(attrib.texcoords, uv);

    ASSERT_EQ(reader.GetShapes().size(), 1u);
    const tinyobj::mesh_t& mesh = reader.GetShapes()[0].mesh;
    ASSERT_EQ(mesh.num_face_vertices.size(), 1u);
    ASSERT_EQ(mesh.num_face_vertices[0], 4u);
    for (int corner = 0; corner < 4; ++corner) {
        EXPECT_EQ(mesh.indices[corner].vertex_index, corner);
        EXPECT_EQ(mesh.indices[corner].texcoord_index, corner);
    }
    EXPECT_EQ(mesh.material_ids, std::vector<int>{0});

    ASSERT_EQ(reader.GetMaterials().size(), 1u);
    const std::string map = reader.GetMaterials()[0].diffuse_texname;
    ASSERT_NE(map, "");
    EXPECT_EQ(ReadFile(objPath.parent_path() / fs::u8path(map)), ReadFile(imagePath));
}

} // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: orvex_quad_check OUTPUT.obj IMAGE\n");
        return 2;
    }
    objPath = fs::u8path(argv[1]);
    imagePath = fs::u8path(argv[2]);
    return RUN_ALL_TESTS();
}

// What the plug-in writes, read back by an independent OBJ reader.

#include "Ids.h"
#include "OBJConsumer.h"

#include "MemoryScene.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <tiny_obj_loader.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Orvex;

// Members stand in the order of an OBJ corner, v/vt/vn, so {1, 0, -1} below is vertex 1 with
// texture vertex 0 and no normal.
struct Corner {
    int vertex;
    int texture;
    int normal;
};

// What one facet of a mesh should read back as: 0-based indices into the
// mesh's own lists (-1 for none), and the name of its material.
struct ExpectedFace {
    std::vector<Corner> corners;
    std::string material;
};

using orvex_test::Ids;

TEST(ObjRoundTrip, TinyObjLoaderReadsBackWhatWentIn) {
    orvex_test::TempDir dir;
    MemoryScene scene;
    scene.AddStyle("red", L"Red").diffuse = Color(1, 0, 0);
    MemoryRenderStyle& blue = scene.AddStyle("blue", L"Blue Paint");
    blue.diffuse = Color(0, 0, 1);
    blue.ambient = Color(0.1, 0.1, 0.1);
    blue.opacity = 0.5;

    // Its own style, a facet style, all three kinds of reference.
    MemoryPolygonMesh& body = scene.AddMesh("body", L"Body");
    body.renderStyleIds = Ids("red");
    body.AddVertex(0, 0, 0);
    body.AddVertex(1.25, 0, 0);
    body.AddVertex(1.25, 2.5, -0.125);
    body.AddVertex(0, 2.5, 1e-6);
    body.AddNormal(0, 0, 1);
    body.AddNormal(0.6, 0.8, 0);
    MemoryTextureCoordinateSet& bodyUv = body.AddTextureSet();
    bodyUv.Add(0, 0);
    bodyUv.Add(1, 0);
    bodyUv.Add(1, 1);
    bodyUv.Add(0.333333, 0.666667);
    MemoryMeshFacet& quad = body.AddFacet({0, 1, 2, 3});
    quad.textureIndices = {0, 1, 2, 3};
    quad.normalIndices = {0, 0, 1, 1};
    MemoryMeshFacet& triangle = body.AddFacet({0, 2, 3});
    triangle.textureIndices = {0, 2, 3};
    triangle.normalIndices = {1, 1, 0};
    body.facetStyleSets.Add(Ids("blue"));
    // Facet 1 takes facetStyleSets[0], blue. Facet 0 is given no set and falls back to the mesh's
    // red.
    body.SetFacetStyle(1, 0);

    // No style of its own: the part's style. Normals only.
    MemoryPolygonMesh& lid = scene.AddMesh("lid", L"Lid");
    lid.AddVertex(-1, -2, -3);
    lid.AddVertex(-4, -5, -6);
    lid.AddVertex(7, 8, 9);
    lid.AddNormal(0, -1, 0);
    // The descending corners show that the written order is kept. With four vertices before this
    // mesh, they read back as 6, 5, 4.
    lid.AddFacet({2, 1, 0}).normalIndices = {0, 0, 0};

    // Reached through a geometric set; texture coordinates only.
    MemoryPolygonMesh& base = scene.AddMesh("base", L"Base");
    base.AddVertex(10, 0, 0);
    base.AddVertex(11, 0, 0);
    base.AddVertex(11, 1, 0);
    MemoryTextureCoordinateSet& baseUv = base.AddTextureSet();
    baseUv.Add(0.5, 0.5);
    baseUv.Add(0.75, 0.25);
    // Two texture vertices serve three corners, so texture numbers can't simply repeat the vertex
    // numbers: the corners read back as 5, 4, 5 for vertices 7, 8, 9.
    base.AddFacet({0, 1, 2}).textureIndices = {1, 0, 1};
    base.facetStyleSets.Add(Ids("blue"));
    base.SetFacetStyle(0, 0);
    MemoryGeometricSet& set = scene.AddGeometricSet("set", L"Set");
    set.children = {"base"};

    MemoryPart& part = scene.AddPart("part", L"Part");
    part.children = {"body", "lid", "set"};
    part.renderStyleIds = Ids("red");

    const std::string objPath = dir.File("model.obj");
    OBJConsumerOptions options;
    {
        // The inner block destroys the consumer before its files are read back, while the options
        // it was given by pointer outlive it.
        OBJConsumer consumer(UTF16String(UTF8String(objPath.c_str())), &options);
        scene.Translate(consumer);
    }

    // Listed in the order the part reaches them, which is the order of the shapes in the file. The
    // outer index of faces below must follow the same order.
    const std::vector<const MemoryPolygonMesh*> meshes = {&body, &lid, &base};
    const std::vector<std::vector<ExpectedFace>> faces = {
        {{{{0, 0, 0}, {1, 1, 0}, {2, 2, 1}, {3, 3, 1}}, "Red"},
         {{{0, 0, 1}, {2, 2, 1}, {3, 3, 0}}, "Blue_Paint"}},
        {{{{2, -1, 0}, {1, -1, 0}, {0, -1, 0}}, "Red"}},
        {{{{0, 1, -1}, {1, 0, -1}, {2, 1, -1}}, "Blue_Paint"}},
    };

    tinyobj::ObjReaderConfig config;
    // Otherwise the reader would split the quad, and the body would come back as three triangles
    // instead of facets of four and three corners.
    config.triangulate = false;
    config.vertex_color = false;
    tinyobj::ObjReader reader;
    ASSERT_TRUE(reader.ParseFromFile(objPath, config)) << reader.Error();
    // The reader only warns when it can't find the MTL file or a material named by "usemtl", so an
    // empty warning shows that the two files fit together.
    EXPECT_TRUE(reader.Warning().empty()) << reader.Warning();
    const tinyobj::attrib_t& attrib = reader.GetAttrib();
    const auto& shapes = reader.GetShapes();
    const auto& materials = reader.GetMaterials();
    ASSERT_EQ(shapes.size(), meshes.size());

    // Each mesh's lists follow those of the meshes before it.
    std::size_t vertexBase = 0;
    std::size_t normalBase = 0;
    std::size_t textureBase = 0;
    // Half a unit of the sixth decimal, the most that rounding to six decimals moves a value. The
    // body's 1e-6 coordinate would fail if it came back as 0.
    constexpr double tolerance = 5e-7;
    for (std::size_t m = 0; m < meshes.size(); ++m) {
        const MemoryPolygonMesh& mesh = *meshes[m];
        SCOPED_TRACE(UTF8String(mesh.Name()).Str());
        EXPECT_EQ(shapes[m].name, UTF8String(mesh.Name()).Str());
        for (std::size_t i = 0; i < mesh.vertices.size(); ++i) {
            // The reader keeps coordinates in one flat array, three to a vertex: the lid's first
            // vertex, with a base of 4, starts at element 12. The assertion guards the three reads
            // after it.
            ASSERT_LT(3 * (vertexBase + i) + 2, attrib.vertices.size());
            EXPECT_NEAR(attrib.vertices[3 * (vertexBase + i)], mesh.vertices[i].x, tolerance);
            EXPECT_NEAR(attrib.vertices[3 * (vertexBase + i) + 1], mesh.vertices[i].y, tolerance);
            EXPECT_NEAR(attrib.vertices[3 * (vertexBase + i) + 2], mesh.vertices[i].z, tolerance);
        }
        for (std::size_t i = 0; i < mesh.normals.size(); ++i) {
            ASSERT_LT(3 * (normalBase + i) + 2, attrib.normals.size());
            EXPECT_NEAR(attrib.normals[3 * (normalBase + i)], mesh.normals[i].x, tolerance);
            EXPECT_NEAR(attrib.normals[3 * (normalBase + i) + 1], mesh.normals[i].y, tolerance);
            EXPECT_NEAR(attrib.normals[3 * (normalBase + i) + 2], mesh.normals[i].z, tolerance);
        }
        // Only the first texture set is compared. A mesh without one, such as the lid, gets an
        // empty list, so it skips the loop and leaves textureBase unchanged.
        const auto& uv = mesh.textureSets.empty() ? std::vector<MeshTextureVertex3D>()
                                                  : mesh.textureSets[0]->vertices;
        for (std::size_t i = 0; i < uv.size(); ++i) {
            // Texture coordinates take two elements each, not three, because the reader drops the
            // third value of a "vt" line.
            ASSERT_LT(2 * (textureBase + i) + 1, attrib.texcoords.size());
            EXPECT_NEAR(attrib.texcoords[2 * (textureBase + i)], uv[i].u, tolerance);
            EXPECT_NEAR(attrib.texcoords[2 * (textureBase + i) + 1], uv[i].v, tolerance);
        }

        const tinyobj::mesh_t& read = shapes[m].mesh;
        ASSERT_EQ(read.num_face_vertices.size(), faces[m].size());
        // Runs on through all facets of the shape, since the reader stores their corners end to
        // end: the body's quad uses entries 0 to 3 and its triangle 4 to 6.
        std::size_t next = 0;
        for (std::size_t f = 0; f < faces[m].size(); ++f) {
            const ExpectedFace& face = faces[m][f];
            ASSERT_EQ(read.num_face_vertices[f], face.corners.size());
            for (const Corner& corner : face.corners) {
                const tinyobj::index_t& index = read.indices[next++];
                // The reader turns the file's 1-based numbers into 0-based ones that count over
                // the whole file. The lid's corner 2 is therefore 4 + 2 = 6.
                EXPECT_EQ(index.vertex_index, static_cast<int>(vertexBase) + corner.vertex);
                // A missing reference reads back as -1 and must not be shifted by the base, which
                // would turn the lid's -1 into 3.
                EXPECT_EQ(index.texcoord_index,
                          corner.texture < 0 ? -1 : static_cast<int>(textureBase) + corner.texture);
                EXPECT_EQ(index.normal_index,
                          corner.normal < 0 ? -1 : static_cast<int>(normalBase) + corner.normal);
            }
            const int material = read.material_ids[f];
            // A facet without a material has the id -1, which must be ruled out before the cast to
            // an unsigned index.
            ASSERT_GE(material, 0);
            ASSERT_LT(static_cast<std::size_t>(material), materials.size());
            EXPECT_EQ(materials[static_cast<std::size_t>(material)].name, face.material);
        }
        vertexBase += mesh.vertices.size();
        normalBase += mesh.normals.size();
        textureBase += uv.size();
    }
    // The loops above look only at the entries they expect. The totals of 10 vertices, 3 normals
    // and 6 texture vertices also catch surplus lines.
    EXPECT_EQ(attrib.vertices.size(), 3 * vertexBase);
    EXPECT_EQ(attrib.normals.size(), 3 * normalBase);
    EXPECT_EQ(attrib.texcoords.size(), 2 * textureBase);

    // The MTL file holds exactly the two materials used, with their colours.
    ASSERT_EQ(materials.size(), 2u);
    // Red comes first because the body's first facet uses it before the second switches to blue.
    EXPECT_EQ(materials[0].name, "Red");
    EXPECT_EQ(materials[0].diffuse[0], 1.0);
    EXPECT_EQ(materials[1].name, "Blue_Paint");
    EXPECT_EQ(materials[1].diffuse[2], 1.0);
    EXPECT_NEAR(materials[1].ambient[0], 0.1, tolerance);
    EXPECT_NEAR(materials[1].dissolve, 0.5, tolerance);
}

} // namespace

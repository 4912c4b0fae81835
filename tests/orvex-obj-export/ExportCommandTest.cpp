// The exporter end to end on real models of Debian's assimp-testmodels: what
// tinyobjloader reads back from the files must be the scene assimp reads from
// the model.
#include "ExportRun.h"
#include "TempDir.h"

#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <set>
#include <vector>

namespace orvex_test {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::StartsWith;

using Vector = std::array<double, 3>;

// What the written files must hold, from assimp's own reading of the model:
// every mesh of every node is a group of its own (points and lines are not
// OBJ faces), and positions are in world space.
struct AssimpReference {
    std::size_t groups = 0;
    std::size_t vertices = 0;
    std::size_t faces = 0;
    unsigned largestFace = 0;
    std::size_t nodesWithMeshes = 0;
    // Faces whose corners wind against their normals, in the model's own
    // coordinates; flushing transforms must not change their number.
    std::size_t facesAgainstNormals = 0;
    // By material name as the MTL spells it: spaces become '_'.
    std::map<std::string, Vector> diffuseByMaterial;
    Vector lowest{};
    Vector highest{};
};

// The vertices the polygons use, those written alike counted once: alike
// in the "%f" text of position, normal and first texture coordinates, as the
// files hold them (a position of -0 is written as 0).
std::size_t DistinctPolygonVertices(const aiMesh& mesh) {
    const auto add = [](const aiVector3D& value, unsigned components, double offset,
                        std::string& key) {
        const float axes[3] = {value.x, value.y, value.z};
        for (unsigned axis = 0; axis < components; ++axis) {
            char text[400];
            std::snprintf(text, sizeof text, " %f", axes[axis] + offset);
            key += text;
        }
    };
    std::set<std::string> distinct;
    for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
        const aiFace& face = mesh.mFaces[f];
        for (unsigned c = 0; face.mNumIndices >= 3 && c < face.mNumIndices; ++c) {
            const unsigned v = face.mIndices[c];
            std::string key;
            add(mesh.mVertices[v], 3, 0.0, key);
            if (mesh.HasNormals()) {
                add(mesh.mNormals[v], 3, -0.0, key);
            }
            if (mesh.HasTextureCoords(0)) {
                add(mesh.mTextureCoords[0][v], mesh.mNumUVComponents[0] == 3 ? 3 : 2, -0.0, key);
            }
            distinct.insert(key);
        }
    }
    return distinct.size();
}

std::size_t PolygonCount(const aiMesh& mesh, unsigned& largestFace) {
    std::size_t polygons = 0;
    for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
        if (mesh.mFaces[f].mNumIndices >= 3) {
            ++polygons;
            largestFace = std::max(largestFace, mesh.mFaces[f].mNumIndices);
        }
    }
    return polygons;
}

// Whether a polygon winds against its normals: Newell's area vector of the
// corners and the sum of the corner normals point to opposite sides.
bool WindsAgainstItsNormals(const std::vector<Vector>& corners,
                            const std::vector<Vector>& normals) {
    Vector area{};
    Vector normal{};
    for (std::size_t c = 0; c < corners.size(); ++c) {
        const Vector& p = corners[c];
        const Vector& q = corners[(c + 1) % corners.size()];
        area[0] += (p[1] - q[1]) * (p[2] + q[2]);
        area[1] += (p[2] - q[2]) * (p[0] + q[0]);
        area[2] += (p[0] - q[0]) * (p[1] + q[1]);
        for (int axis = 0; axis < 3; ++axis) {
            normal[axis] += normals[c][axis];
        }
    }
    return area[0] * normal[0] + area[1] * normal[1] + area[2] * normal[2] < 0;
}

std::size_t FacesWindingAgainstTheirNormals(const aiMesh& mesh) {
    std::size_t against = 0;
    for (unsigned f = 0; mesh.HasNormals() && f < mesh.mNumFaces; ++f) {
        std::vector<Vector> corners;
        std::vector<Vector> normals;
        for (unsigned c = 0; c < mesh.mFaces[f].mNumIndices; ++c) {
            const unsigned index = mesh.mFaces[f].mIndices[c];
            const aiVector3D& p = mesh.mVertices[index];
            const aiVector3D& n = mesh.mNormals[index];
            corners.push_back({p.x, p.y, p.z});
            normals.push_back({n.x, n.y, n.z});
        }
        against += corners.size() >= 3 && WindsAgainstItsNormals(corners, normals) ? 1 : 0;
    }
    return against;
}

std::size_t FacesWindingAgainstTheirNormals(const ObjContent& obj) {
    std::size_t against = 0;
    for (const tinyobj::shape_t& shape : obj.shapes) {
        std::size_t offset = 0;
        for (unsigned char count : shape.mesh.num_face_vertices) {
            std::vector<Vector> corners;
            std::vector<Vector> normals;
            for (unsigned c = 0; c < count; ++c) {
                const tinyobj::index_t& index = shape.mesh.indices[offset + c];
                if (index.normal_index < 0) {
                    break;
                }
                const std::size_t v = static_cast<std::size_t>(index.vertex_index) * 3;
                const std::size_t n = static_cast<std::size_t>(index.normal_index) * 3;
                corners.push_back({obj.attrib.vertices[v], obj.attrib.vertices[v + 1],
                                   obj.attrib.vertices[v + 2]});
                normals.push_back(
                    {obj.attrib.normals[n], obj.attrib.normals[n + 1], obj.attrib.normals[n + 2]});
            }
            offset += count;
            against += corners.size() == count && WindsAgainstItsNormals(corners, normals) ? 1 : 0;
        }
    }
    return against;
}

void AddNode(const aiScene& scene, const aiNode& node, AssimpReference& reference) {
    bool holdsPolygons = false;
    for (unsigned k = 0; k < node.mNumMeshes; ++k) {
        const aiMesh& mesh = *scene.mMeshes[node.mMeshes[k]];
        const std::size_t polygons = PolygonCount(mesh, reference.largestFace);
        if (polygons == 0) {
            continue;
        }
        holdsPolygons = true;
        ++reference.groups;
        reference.vertices += DistinctPolygonVertices(mesh);
        reference.faces += polygons;
        const aiMaterial& material = *scene.mMaterials[mesh.mMaterialIndex];
        std::string name = material.GetName().C_Str();
        std::replace(name.begin(), name.end(), ' ', '_');
        // Without a diffuse or base colour: glTF's default, white.
        aiColor3D diffuse(1, 1, 1);
        aiColor3D given;
        if (material.Get(AI_MATKEY_COLOR_DIFFUSE, given) == AI_SUCCESS ||
            material.Get(AI_MATKEY_BASE_COLOR, given) == AI_SUCCESS) {
            diffuse = given;
        }
        reference.diffuseByMaterial[name] = {diffuse.r, diffuse.g, diffuse.b};
        reference.facesAgainstNormals += FacesWindingAgainstTheirNormals(mesh);
    }
    reference.nodesWithMeshes += holdsPolygons ? 1 : 0;
    for (unsigned i = 0; i < node.mNumChildren; ++i) {
        AddNode(scene, *node.mChildren[i], reference);
    }
}

AssimpReference ReadReference(const std::string& model) {
    AssimpReference reference;
    Assimp::Importer importer;
    const aiScene* scene = importer.ReadFile(model, aiProcess_ValidateDataStructure);
    EXPECT_NE(scene, nullptr) << importer.GetErrorString();
    if (scene == nullptr) {
        return reference;
    }
    AddNode(*scene, *scene->mRootNode, reference);

    // assimp's own flushing of the node transforms, for the world-space box.
    Assimp::Importer flatImporter;
    const aiScene* flat = flatImporter.ReadFile(model, aiProcess_ValidateDataStructure |
                                                           aiProcess_PreTransformVertices);
    EXPECT_NE(flat, nullptr) << flatImporter.GetErrorString();
    reference.lowest.fill(std::numeric_limits<double>::max());
    reference.highest.fill(std::numeric_limits<double>::lowest());
    for (unsigned m = 0; flat != nullptr && m < flat->mNumMeshes; ++m) {
        unsigned largest = 0;
        const aiMesh& mesh = *flat->mMeshes[m];
        if (PolygonCount(mesh, largest) == 0) {
            continue;
        }
        for (unsigned i = 0; i < mesh.mNumVertices; ++i) {
            for (int axis = 0; axis < 3; ++axis) {
                const double value = mesh.mVertices[i][axis];
                reference.lowest[axis] = std::min(reference.lowest[axis], value);
                reference.highest[axis] = std::max(reference.highest[axis], value);
            }
        }
    }
    return reference;
}

struct RealModel {
    const char* name;
    const char* path;
    // Materials with a map_Kd line.
    std::size_t diffuseMaps;
    // A file that must be in the texture folder; empty for none.
    const char* textureFile;
};

void PrintTo(const RealModel& model, std::ostream* os) {
    *os << model.path;
}

class RealModelExport : public ::testing::TestWithParam<RealModel> {};

TEST_P(RealModelExport, FilesHoldTheAssimpScene) {
    const RealModel& param = GetParam();
    const std::string model = TestModel(param.path);
    TempDir temp;
    const ExportRun run = RunExport({model, temp.File("out.obj")});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_THAT(run.out, HasSubstr("1 OBJ file,"));

    const AssimpReference reference = ReadReference(model);
    const ObjContent obj = ReadObj(temp.Path() / "out.obj");
    EXPECT_THAT(obj.warnings, IsEmpty());

    EXPECT_EQ(obj.attrib.vertices.size() / 3, reference.vertices);
    EXPECT_EQ(obj.shapes.size(), reference.groups);
    std::size_t faces = 0;
    unsigned largestFace = 0;
    for (const tinyobj::shape_t& shape : obj.shapes) {
        faces += shape.mesh.num_face_vertices.size();
        for (unsigned char corners : shape.mesh.num_face_vertices) {
            largestFace = std::max<unsigned>(largestFace, corners);
        }
    }
    EXPECT_EQ(faces, reference.faces);
    // Polygons stay polygons.
    EXPECT_EQ(largestFace, reference.largestFace);

    std::map<std::string, Vector> diffuseByMaterial;
    std::size_t diffuseMaps = 0;
    for (const tinyobj::material_t& material : obj.materials) {
        diffuseByMaterial[material.name] = {material.diffuse[0], material.diffuse[1],
                                            material.diffuse[2]};
        if (!material.diffuse_texname.empty()) {
            ++diffuseMaps;
            EXPECT_TRUE(fs::is_regular_file(temp.Path() / material.diffuse_texname))
                << material.name << ": map_Kd " << material.diffuse_texname;
        }
    }
    ASSERT_EQ(diffuseByMaterial.size(), reference.diffuseByMaterial.size());
    for (const auto& [name, diffuse] : reference.diffuseByMaterial) {
        ASSERT_EQ(diffuseByMaterial.count(name), 1u) << "material " << name;
        for (int channel = 0; channel < 3; ++channel) {
            EXPECT_NEAR(diffuseByMaterial[name][channel], diffuse[channel], 1e-6) << name;
        }
    }
    EXPECT_EQ(diffuseMaps, param.diffuseMaps);
    if (*param.textureFile != '\0') {
        EXPECT_TRUE(fs::is_regular_file(temp.Path() / "out" / param.textureFile));
    }

    // The node transforms are flushed into the positions, as assimp flushes
    // them, and mirroring nodes keep their faces facing out.
    Vector lowest;
    Vector highest;
    lowest.fill(std::numeric_limits<double>::max());
    highest.fill(std::numeric_limits<double>::lowest());
    for (std::size_t i = 0; i < obj.attrib.vertices.size(); ++i) {
        lowest[i % 3] = std::min(lowest[i % 3], obj.attrib.vertices[i]);
        highest[i % 3] = std::max(highest[i % 3], obj.attrib.vertices[i]);
    }
    for (int axis = 0; axis < 3; ++axis) {
        const double tolerance =
            1e-5 * std::max(1.0, reference.highest[axis] - reference.lowest[axis]);
        EXPECT_NEAR(lowest[axis], reference.lowest[axis], tolerance) << "axis " << axis;
        EXPECT_NEAR(highest[axis], reference.highest[axis], tolerance) << "axis " << axis;
    }
    EXPECT_EQ(FacesWindingAgainstTheirNormals(obj), reference.facesAgainstNormals);
}

INSTANTIATE_TEST_SUITE_P(
    AssimpTestModels, RealModelExport,
    ::testing::Values(
        RealModel{"TexturedGltf", "glTF2/BoxTextured-glTF/BoxTextured.gltf", 1,
                  "CesiumLogoFlat.png"},
        RealModel{"SeveralMeshesMaterialsAndInstances", "glTF/CesiumMilkTruck/CesiumMilkTruck.gltf",
                  2, "CesiumMilkTruck.png"},
        RealModel{"QuadsAndPentagons", "Collada/duck.dae", 1, "duckCM.tga"},
        RealModel{"BinaryGlbWithEmbeddedTexture", "glTF2/BoxTextured-glTF-Binary/BoxTextured.glb",
                  1, "BoxTextured_texture0.png"},
        RealModel{"FbxWithEmbeddedTexture", "FBX/embedded_ascii/box.FBX", 1, "uv_test.png"},
        RealModel{"BinaryFbxQuads", "FBX/phong_cube.fbx", 0, ""},
        RealModel{"MirroredAndPivotedNodes", "FBX/cubes_with_mirroring_and_pivot.fbx", 0, ""},
        RealModel{"BackslashTexturePaths", "OBJ/spider.obj", 4, "SpiderTex.jpg"},
        RealModel{"Binary3dsTextureNamedInOtherCase", "3DS/cube_with_diffuse_texture.3DS", 1,
                  "test.png"}),
    [](const ::testing::TestParamInfo<RealModel>& info) { return std::string(info.param.name); });

// The MTL file that an OBJ file names.
std::string FirstMtllib(const fs::path& objFile) {
    for (const std::string& line : Lines(ReadFile(objFile))) {
        if (line.rfind("mtllib ", 0) == 0) {
            return line.substr(7);
        }
    }
    return std::string();
}

std::set<std::string> ObjFilesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        if (entry.path().extension() == ".obj") {
            names.insert(entry.path().filename().string());
        }
    }
    return names;
}

TEST(PerPartExport, OneObjWithItsOwnMtlPerMeshBearingNode) {
    const std::string model = TestModel("glTF/CesiumMilkTruck/CesiumMilkTruck.gltf");
    TempDir temp;
    const ExportRun run = RunExport({"--per-part", model, temp.File("truck.obj")});
    ASSERT_EQ(run.status, 0) << run.err;
    const AssimpReference reference = ReadReference(model);

    const std::set<std::string> files = ObjFilesIn(temp.Path());
    EXPECT_EQ(files, (std::set<std::string>{"truck_Geometry-mesh002Node.obj",
                                            "truck_Geometry-mesh001Node.obj",
                                            "truck_meshInst962Node.obj"}));
    EXPECT_EQ(files.size(), reference.nodesWithMeshes);
    std::size_t vertices = 0;
    std::size_t groups = 0;
    for (const std::string& file : files) {
        const fs::path objFile = temp.Path() / file;
        const std::string mtl = fs::path(file).replace_extension(".mtl").string();
        EXPECT_EQ(FirstMtllib(objFile), mtl);
        EXPECT_TRUE(fs::is_regular_file(temp.Path() / mtl));
        const ObjContent obj = ReadObj(objFile);
        EXPECT_FALSE(obj.materials.empty()) << file;
        vertices += obj.attrib.vertices.size() / 3;
        groups += obj.shapes.size();
    }
    EXPECT_EQ(vertices, reference.vertices);
    EXPECT_EQ(groups, reference.groups);
    EXPECT_THAT(run.out, HasSubstr("3 OBJ files, 5 groups,"));
}

TEST(PerPartExport, RepeatedAndNonAsciiNodeNamesGetFilesOfTheirOwn) {
    TempDir temp;
    const ExportRun run =
        RunExport({"--per-part", TestModel("FBX/cubes_with_names.fbx"), temp.File("cubes.obj")});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::set<std::string> files = ObjFilesIn(temp.Path());
    EXPECT_EQ(files.size(), 4u);
    EXPECT_EQ(files.count("cubes_Cube2.obj"), 1u);
    EXPECT_EQ(files.count("cubes_Куб1.obj"), 1u);
    for (const std::string& file : files) {
        EXPECT_EQ(ReadObj(temp.Path() / fs::u8path(file)).shapes.size(), 1u) << file;
    }
}

TEST(PerPartExport, UnnamedNodesGetFilesOfTheirOwn) {
    TempDir temp;
    const ExportRun run =
        RunExport({"--per-part", TestModel("FBX/cubes_nonames.fbx"), temp.File("cubes.obj")});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(ObjFilesIn(temp.Path()).size(), 4u);
}

TEST(ExportOutput, ProgressLinePerPartUnlessQuiet) {
    const std::string model = TestModel("FBX/cubes_with_names.fbx");
    TempDir temp;
    const ExportRun shown = RunExport({"--per-part", model, temp.File("a.obj")}, true);
    ASSERT_EQ(shown.status, 0) << shown.err;
    const std::vector<std::string> lines = Lines(shown.err);
    ASSERT_EQ(lines.size(), 4u) << shown.err;
    EXPECT_THAT(lines[0], HasSubstr("[1/4] Cube2: 1 group, "));
    EXPECT_THAT(lines[3], HasSubstr("[4/4] "));
    EXPECT_THAT(shown.out, HasSubstr("exported '" + model + "' to '" + temp.File("a.obj") +
                                     "': 4 OBJ files, 4 groups, 516 vertices, 210 facets, "
                                     "2 materials, 0 textures copied, "));

    const ExportRun quiet = RunExport({"--quiet", "--per-part", model, temp.File("b.obj")}, true);
    ASSERT_EQ(quiet.status, 0) << quiet.err;
    EXPECT_THAT(quiet.out, IsEmpty());
    EXPECT_THAT(quiet.err, IsEmpty());
    EXPECT_TRUE(fs::is_regular_file(temp.Path() / "b_Cube2.obj"));
}

TEST(ExportOutput, NonAsciiOutputPathWithTextures) {
    TempDir temp;
    const fs::path folder = temp.Path() / fs::u8path("Ausgabe-ä");
    fs::create_directory(folder);
    const std::string output = (folder / fs::u8path("Lastwagen-Ё.obj")).u8string();
    const ExportRun run =
        RunExport({TestModel("glTF/CesiumMilkTruck/CesiumMilkTruck.gltf"), output});
    ASSERT_EQ(run.status, 0) << run.err;
    const ObjContent obj = ReadObj(fs::u8path(output));
    ASSERT_FALSE(obj.materials.empty());
    for (const tinyobj::material_t& material : obj.materials) {
        if (!material.diffuse_texname.empty()) {
            EXPECT_EQ(material.diffuse_texname, "Lastwagen-Ё/CesiumMilkTruck.png");
            EXPECT_TRUE(fs::is_regular_file(folder / fs::u8path(material.diffuse_texname)));
        }
    }
}

// Every position of BoxWithInfinites.glb has an infinite x: exported as it
// is, with one warning naming the file, and y and z stay numbers.
TEST(ExportOutput, NonFinitePositionsGiveOneWarning) {
    const std::string model = TestModel("glTF2/BoxWithInfinites-glTF-Binary/BoxWithInfinites.glb");
    TempDir temp;
    const ExportRun run = RunExport({model, temp.File("out.obj")});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "orvex-obj-export: warning: " + model +
                           ": 24 vertices have an infinite or NaN coordinate; exported as they "
                           "are\n");
    const std::string obj = ReadFile(temp.Path() / "out.obj");
    EXPECT_NE(obj.find("\nv inf "), std::string::npos);
    EXPECT_EQ(obj.find("nan"), std::string::npos);
}

// glTF image URIs are percent-encoded; assimp hands them over as written.
TEST(ExportOutput, PercentEncodedGltfImageUriFindsItsImage) {
    TempDir temp;
    const fs::path source = fs::path(TestModel("glTF2/BoxTextured-glTF/BoxTextured.gltf"));
    std::string gltf = ReadFile(source);
    const std::string uri = "\"uri\": \"CesiumLogoFlat.png\"";
    ASSERT_NE(gltf.find(uri), std::string::npos);
    gltf.replace(gltf.find(uri), uri.size(), "\"uri\": \"Cesium%20L%C3%B6go.png\"");
    WriteFile(temp.Path() / "box.gltf", gltf);
    fs::copy_file(source.parent_path() / "BoxTextured0.bin", temp.Path() / "BoxTextured0.bin");
    fs::copy_file(source.parent_path() / "CesiumLogoFlat.png",
                  temp.Path() / fs::u8path("Cesium Lögo.png"));

    const ExportRun run = RunExport({temp.File("box.gltf"), temp.File("out.obj")});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_THAT(run.err, IsEmpty());
    EXPECT_THAT(run.out, HasSubstr(", 1 texture copied, "));
    const ObjContent obj = ReadObj(temp.Path() / "out.obj");
    ASSERT_EQ(obj.materials.size(), 1u);
    EXPECT_EQ(obj.materials[0].diffuse_texname, "out/Cesium Lögo.png");
    EXPECT_TRUE(fs::is_regular_file(temp.Path() / fs::u8path(obj.materials[0].diffuse_texname)));
}

// spider.fbx names its images by the paths of the machine it was made on
// (D:\projects\...\OBJ\drkwood2.jpg); they sit in the package's OBJ folder.
TEST(ExportOutput, TextureRootFindsImagesByName) {
    const fs::path model = TestModel("FBX/spider.fbx");
    const fs::path images = fs::path(TestModel("OBJ/drkwood2.jpg")).parent_path();
    TempDir temp;
    const ExportRun without = RunExport({model.string(), temp.File("without.obj")});
    ASSERT_EQ(without.status, 0) << without.err;
    EXPECT_THAT(without.out, HasSubstr(", 0 textures copied, "));

    const ExportRun run =
        RunExport({"--texture-root", images.string(), model.string(), temp.File("spider.obj")});
    ASSERT_EQ(run.status, 0) << run.err;
    // Every image found: what is left out is the scene's camera and light.
    EXPECT_EQ(run.err, "orvex-obj-export: warning: " + model.string() +
                           ": 1 camera ('Camera') left out: OBJ files hold no cameras\n"
                           "orvex-obj-export: warning: " +
                           model.string() +
                           ": 1 light ('Lamp') left out: OBJ files hold no lights\n");
    EXPECT_THAT(run.out, HasSubstr(", 4 textures copied, "));
    std::set<std::string> maps;
    for (const tinyobj::material_t& material : ReadObj(temp.Path() / "spider.obj").materials) {
        maps.insert(material.diffuse_texname);
        EXPECT_EQ(ReadFile(temp.Path() / material.diffuse_texname),
                  ReadFile(images / fs::path(material.diffuse_texname).filename()));
    }
    EXPECT_EQ(maps, (std::set<std::string>{"spider/SpiderTex.jpg", "spider/drkwood2.jpg",
                                           "spider/engineflare1.jpg", "spider/wal67ar_small.jpg"}));
}

struct UnsearchableTexture {
    const char* name;
    // Makes what the map_Kd path leads into, in the model's folder.
    void (*make)(const fs::path& folder);
};

void PrintTo(const UnsearchableTexture& texture, std::ostream* os) {
    *os << texture.name;
}

class UnsearchableTexturePath : public ::testing::TestWithParam<UnsearchableTexture> {};

// A texture that can't be looked for is a missing texture: a warning, and
// the export goes on.
TEST_P(UnsearchableTexturePath, IsAWarningNotAFailure) {
    if (std::string(GetParam().name) == "LinkLoop" && !SymlinksAvailable()) {
        GTEST_SKIP() << "this system can't make symbolic links";
    }
    TempDir temp;
    WriteFile(temp.Path() / "box.obj",
              "mtllib box.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nusemtl wood\nf 1 2 3\n");
    WriteFile(temp.Path() / "box.mtl", "newmtl wood\nKd 1 1 1\nmap_Kd inside/wood.png\n");
    GetParam().make(temp.Path());
    ExportRun run;
    {
        FolderPermissionsEnforced enforced;
        run = RunExportInProcess({temp.File("box.obj"), temp.File("out.obj")});
    }
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_THAT(run.err,
                HasSubstr("texture 'inside/wood.png' of material 'wood' not found at '" +
                          temp.File("inside/wood.png") + "' or '" + temp.File("wood.png") + "'"));
    EXPECT_THAT(run.out, HasSubstr(", 0 textures copied, "));
    EXPECT_EQ(ReadObj(temp.Path() / "out.obj").shapes.size(), 1u);
}

std::vector<UnsearchableTexture> UnsearchableTextures() {
    return {
#if !defined(_WIN32)
        // Searchable but not listable: the file is missing, and the search
        // for another case of its name can't read the folder. Windows
        // folders have no mode bits.
        UnsearchableTexture{"FolderWithoutReadPermission",
                            [](const fs::path& folder) {
                                fs::create_directory(folder / "inside");
                                ASSERT_EQ(::chmod((folder / "inside").c_str(), 0311), 0);
                            }},
#endif
            UnsearchableTexture{"LinkLoop", [](const fs::path& folder) {
                                    fs::create_directory_symlink("inside", folder / "inside");
                                }},
    };
}

INSTANTIATE_TEST_SUITE_P(ExportOutput, UnsearchableTexturePath,
                         ::testing::ValuesIn(UnsearchableTextures()),
                         [](const ::testing::TestParamInfo<UnsearchableTexture>& info) {
                             return std::string(info.param.name);
                         });

// The files of the invalid/ folder, but malformed2.obj, which both assimp and
// tinyobjloader read (see below).
std::vector<std::string> InvalidModels() {
    std::vector<std::string> names;
    const fs::path folder = fs::path(ORVEX_ASSIMP_MODELS) / "invalid";
    if (fs::is_directory(folder)) {
        for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
            if (entry.path().filename() != "malformed2.obj") {
                names.push_back(entry.path().filename().string());
            }
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

class InvalidModel : public ::testing::TestWithParam<std::string> {};

TEST_P(InvalidModel, OneErrorLineNamingTheFileAndNothingWritten) {
    const std::string model = TestModel("invalid/" + GetParam());
    TempDir temp;
    const ExportRun run = RunExport({model, temp.File("out.obj")});
    EXPECT_EQ(run.status, 1);
    EXPECT_THAT(run.out, IsEmpty());
    const std::vector<std::string> lines = Lines(run.err);
    ASSERT_EQ(lines.size(), 1u) << run.err;
    // The file as given, or as the checks before assimp's reader name it,
    // made absolute (on Windows with its drive).
    const std::string named = "invalid/" + GetParam() + "': ";
    EXPECT_THAT(lines[0], StartsWith("orvex-obj-export: error: cannot read '"));
    EXPECT_THAT(lines[0], HasSubstr(named));
    EXPECT_GT(lines[0].size(), lines[0].find(named) + named.size());
    EXPECT_TRUE(fs::is_empty(temp.Path()));
}

INSTANTIATE_TEST_SUITE_P(AssimpTestModels, InvalidModel, ::testing::ValuesIn(InvalidModels()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             std::string name = info.param;
                             std::replace_if(
                                 name.begin(), name.end(),
                                 [](char c) {
                                     return std::isalnum(static_cast<unsigned char>(c)) == 0;
                                 },
                                 '_');
                             return name;
                         });

// malformed2.obj has an "f" line without corners and names a material that
// its file doesn't define. Readers recover: assimp and tinyobjloader both drop
// the empty face and make the material up. The exporter does as they do, and
// says so.
TEST(InvalidModels, RecoverableFaultsAreExportedWithAWarning) {
    const std::string model = TestModel("invalid/malformed2.obj");
    TempDir temp;
    const ExportRun run = RunExport({model, temp.File("out.obj")});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_THAT(run.err, HasSubstr("warning: " + model + ": Obj: Ignoring empty face"));
    EXPECT_THAT(run.err, HasSubstr("warning: " + model +
                                   ": OBJ: failed to locate material DefaultDoesNotExist"));
    const ObjContent obj = ReadObj(temp.Path() / "out.obj");
    ASSERT_EQ(obj.shapes.size(), 1u);
    EXPECT_EQ(obj.shapes[0].mesh.num_face_vertices.size(), 5u);
}

// The program itself, as a shell runs it: exit statuses reach the caller.
TEST(Program, ExitStatusReachesTheShell) {
#if defined(_WIN32)
    GTEST_SKIP() << "runs the program through a POSIX shell";
#endif
    TempDir temp;
    const std::string program = std::string("\"") + ORVEX_OBJ_EXPORT_PROGRAM + "\"";
    const std::string quietOutput = " > \"" + temp.File("out.txt") + "\" 2>&1";
    EXPECT_EQ(std::system((program + " --version" + quietOutput).c_str()), 0);
    EXPECT_THAT(ReadFile(temp.Path() / "out.txt"), HasSubstr("orvex-obj-export "));
    EXPECT_EQ(std::system((program + " \"" + TestModel("PLY/cube.ply") + "\" \"" +
                           temp.File("cube.obj") + "\"" + quietOutput)
                              .c_str()),
              0);
    EXPECT_TRUE(fs::is_regular_file(temp.Path() / "cube.obj"));
    // The program leaves without tearing down, but not before its summary
    // has left the buffer of a redirected stdout.
    EXPECT_THAT(ReadFile(temp.Path() / "out.txt"), HasSubstr("orvex-obj-export: exported '"));
    EXPECT_NE(std::system((program + " \"" + TestModel("invalid/empty.obj") + "\" \"" +
                           temp.File("empty.obj") + "\"" + quietOutput)
                              .c_str()),
              0);
    EXPECT_THAT(ReadFile(temp.Path() / "out.txt"), HasSubstr("error: cannot read"));
}

// --scale past what six decimals and a double's digits hold, on two
// triangles whose corners (10, 0, 0) and (10.000004, 0, 0) differ in the
// sixth decimal: the positions that become one are warned of, a coordinate
// past 1e15 is refused.
struct ScaleCase {
    const char* name;
    const char* scale;
    int status;
    // The line on stderr; empty for none.
    std::string err;
};

void PrintTo(const ScaleCase& scaleCase, std::ostream* os) {
    *os << scaleCase.name;
}

class ScaleBeyondPrecision : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(ScaleBeyondPrecision, IsWarnedOfOrRefused) {
    const ScaleCase& param = GetParam();
    TempDir temp;
    const std::string model = temp.File("model.obj");
    WriteFile(model, "v 10 0 0\nv 10.000004 0 0\nv 0 1 0\nv 0 0 1\nf 1 3 4\nf 2 3 4\n");
    const ExportRun run = RunExport({"--scale", param.scale, model, temp.File("out.obj")});
    EXPECT_EQ(run.status, param.status) << run.err;
    std::string expected = param.err.empty() ? "" : "orvex-obj-export: " + param.err + "\n";
    const std::size_t at = expected.find("@MODEL@");
    if (at != std::string::npos) {
        expected.replace(at, 7, model);
    }
    EXPECT_EQ(run.err, expected);
    if (run.status == 0) {
        // The file holds each distinct position once.
        const ObjContent obj = ReadObj(temp.Path() / "out.obj");
        std::set<std::array<double, 3>> positions;
        for (std::size_t i = 0; i + 2 < obj.attrib.vertices.size(); i += 3) {
            positions.insert(
                {obj.attrib.vertices[i], obj.attrib.vertices[i + 1], obj.attrib.vertices[i + 2]});
        }
        EXPECT_EQ(positions.size(), obj.attrib.vertices.size() / 3);
    } else {
        EXPECT_FALSE(fs::exists(temp.Path() / "out.obj"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    ExportOptions, ScaleBeyondPrecision,
    ::testing::Values(
        ScaleCase{"WithinPrecision", "2", 0, ""},
        ScaleCase{"TwoPositionsBecomeOne", "0.1", 0,
                  "warning: @MODEL@: --scale 0.1 writes 4 distinct positions as 3: OBJ files "
                  "hold six decimals, and vertices that differ less become one"},
        ScaleCase{"EveryCoordinateZero", "1e-300", 0,
                  "warning: @MODEL@: --scale 1e-300 writes every coordinate as 0 (4 distinct "
                  "positions become one): OBJ files hold six decimals"},
        ScaleCase{"JustWithinTheDigitsOfADouble", "9e13", 0, ""},
        ScaleCase{"PastTheDigitsOfADouble", "1e15", 2,
                  "error: --scale 1e+15 takes a coordinate of the model to 1e+16, past 1e15, "
                  "where a double has no digits left for the decimals written; choose a "
                  "smaller factor"}),
    [](const ::testing::TestParamInfo<ScaleCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace orvex_test

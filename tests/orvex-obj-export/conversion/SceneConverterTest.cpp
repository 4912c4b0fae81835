// The conversion of an assimp scene into the neutral scene, on scenes built
// here so that each transform and name is known.
#include "conversion/SceneConverter.h"
#include "base/PathText.h"

#include "MemoryScene.h"
#include "TempDir.h"
#include "base/ModelError.h"
#include "base/PathText.h"
#include "conversion/EmbeddedTextureFolder.h"
#include "conversion/ServiceRequest.h"
#include "import/ConfinedIOSystem.h"
#include "run/RunDeadline.h"

#include <assimp/scene.h>
#include <boost/filesystem/operations.hpp>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace orvex_test {
namespace {

using orvex_export::ConfinedIOSystem;
using orvex_export::EmbeddedTextureFolder;
using orvex_export::ExportWarning;
using orvex_export::SceneConverter;
using orvex_export::ServiceRequest;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

std::vector<std::string> Messages(const std::vector<ExportWarning>& warnings) {
    std::vector<std::string> messages;
    for (const ExportWarning& warning : warnings) {
        messages.push_back(warning.message);
    }
    return messages;
}

aiMesh* NewMesh(const char* name, std::vector<std::vector<unsigned>> faces) {
    auto* mesh = new aiMesh;
    mesh->mName = name;
    mesh->mNumVertices = 3;
    mesh->mVertices = new aiVector3D[3]{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    const float n = static_cast<float>(1 / std::sqrt(3.0));
    mesh->mNormals = new aiVector3D[3]{{n, n, n}, {n, n, n}, {n, n, n}};
    mesh->mNumUVComponents[0] = 2;
    mesh->mTextureCoords[0] = new aiVector3D[3]{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    mesh->mNumFaces = static_cast<unsigned>(faces.size());
    mesh->mFaces = new aiFace[faces.size()];
    for (std::size_t f = 0; f < faces.size(); ++f) {
        mesh->mFaces[f].mNumIndices = static_cast<unsigned>(faces[f].size());
        mesh->mFaces[f].mIndices = new unsigned[faces[f].size()];
        std::copy(faces[f].begin(), faces[f].end(), mesh->mFaces[f].mIndices);
    }
    return mesh;
}

aiNode* NewNode(const char* name, const aiMatrix4x4& transform, std::vector<unsigned> meshes) {
    auto* node = new aiNode(name);
    node->mTransformation = transform;
    node->mNumMeshes = static_cast<unsigned>(meshes.size());
    node->mMeshes = new unsigned[meshes.size()];
    std::copy(meshes.begin(), meshes.end(), node->mMeshes);
    return node;
}

// One triangle mesh (with a stray line, left out once per node) shared by
// node "Moved", which
// translates it by (10, 0, 0), and an unnamed node that mirrors it in x and
// stretches it by 2 in y; and node "Wire", whose mesh is a line only.
struct SharedMeshScene {
    SharedMeshScene() {
        model.mNumMaterials = 1;
        model.mMaterials = new aiMaterial* [1] { new aiMaterial };
        const aiString name("Brushed Steel");
        model.mMaterials[0]->AddProperty(&name, AI_MATKEY_NAME);
        model.mNumMeshes = 2;
        model.mMeshes = new aiMesh* [2] {
            NewMesh("", {{0, 1, 2}, {0, 1}}), NewMesh("wire", {{1, 2}})
        };

        aiMatrix4x4 moved;
        aiMatrix4x4::Translation(aiVector3D(10, 0, 0), moved);
        aiMatrix4x4 mirrored;
        aiMatrix4x4::Scaling(aiVector3D(-1, 2, 1), mirrored);
        model.mRootNode = new aiNode("root");
        aiNode* children[] = {NewNode("Moved", moved, {0}), NewNode("", mirrored, {0}),
                              NewNode("Wire", aiMatrix4x4(), {1})};
        model.mRootNode->addChildren(3, children);
    }

    void Convert(const ServiceRequest& request) {
        ConfinedIOSystem files(modelPath, {});
        SceneConverter::Convert(model, {modelPath, request, embedded, files, maxTextureBytes, {}},
                                scene, warnings);
    }

    aiScene model;
    std::string modelPath = "/models/pump.fbx";
    std::uint64_t maxTextureBytes = 1 << 30;
    EmbeddedTextureFolder embedded{"pump", maxTextureBytes};
    Orvex::MemoryScene scene;
    std::vector<ExportWarning> warnings;
};

ServiceRequest Flushed(bool singlePart) {
    ServiceRequest request;
    request.flushTransforms = true;
    request.flushLeafTransforms = true;
    request.singlePart = singlePart;
    return request;
}

void ExpectPoint(const Orvex::MeshPoint3D& point, double x, double y, double z) {
    EXPECT_NEAR(point.x, x, 1e-9);
    EXPECT_NEAR(point.y, y, 1e-9);
    EXPECT_NEAR(point.z, z, 1e-9);
}

// What facet i gives, each corner's vertex, normal and texture-vertex
// numbers; the normals and texture vertices empty when it has none.
struct FacetCorners {
    std::vector<int> vertices;
    std::vector<int> normals;
    std::vector<int> textureVertices;
};

FacetCorners CornersOf(const Orvex::IPolygonMesh& mesh, std::uint32_t i) {
    const Orvex::IMeshFacet* facet = nullptr;
    EXPECT_NE(mesh.Facet(i, facet), 0);
    if (facet == nullptr) {
        return {};
    }
    const std::uint32_t count = facet->IndexCount();
    FacetCorners corners;
    corners.vertices.assign(facet->VertexIndices(), facet->VertexIndices() + count);
    if (facet->NormalIndices() != nullptr) {
        corners.normals.assign(facet->NormalIndices(), facet->NormalIndices() + count);
    }
    std::uint32_t setCount = 0;
    std::uint32_t stride = 0;
    const int* textureIndices = nullptr;
    facet->TextureIndices(setCount, stride, textureIndices);
    if (setCount > 0) {
        EXPECT_EQ(setCount, 1u);
        EXPECT_NE(textureIndices, nullptr);
        corners.textureVertices.assign(textureIndices, textureIndices + count);
    }
    return corners;
}

std::vector<Orvex::MeshPoint3D> Vertices(const Orvex::IPolygonMesh& mesh) {
    std::vector<Orvex::MeshPoint3D> vertices;
    for (std::uint32_t i = 0; i < mesh.VertexCount(); ++i) {
        vertices.push_back(mesh.Vertex(i));
    }
    return vertices;
}

std::string NameOf(const Orvex::IPolygonMesh& mesh) {
    return Orvex::UTF8String(mesh.Name()).Str();
}

// A model of one mesh, held by one node per transform, all under the root;
// the mesh has no material.
struct InstancedMeshScene {
    InstancedMeshScene(aiMesh* mesh, const std::vector<aiMatrix4x4>& transforms) {
        model.mNumMeshes = 1;
        model.mMeshes = new aiMesh* [1] { mesh };
        model.mRootNode = new aiNode("root");
        std::vector<aiNode*> children;
        for (const aiMatrix4x4& transform : transforms) {
            children.push_back(
                NewNode(("node" + std::to_string(children.size())).c_str(), transform, {0}));
        }
        model.mRootNode->addChildren(static_cast<unsigned>(children.size()), children.data());
        ConfinedIOSystem files(modelPath, {});
        SceneConverter::Convert(model, {modelPath, Flushed(true), embedded, files, 1 << 20, {}},
                                scene, warnings);
    }

    aiScene model;
    std::string modelPath = "/models/part.obj";
    EmbeddedTextureFolder embedded{"part", 1 << 20};
    Orvex::MemoryScene scene;
    std::vector<ExportWarning> warnings;
};

aiMatrix4x4 Mirror() {
    aiMatrix4x4 mirror;
    aiMatrix4x4::Scaling(aiVector3D(-1, 1, 1), mirror);
    return mirror;
}

TEST(SceneConverter, FlushesEachNodesTransformIntoItsOwnCopy) {
    SharedMeshScene shared;
    shared.Convert(Flushed(true));
    const auto& meshes = shared.scene.meshes;
    ASSERT_EQ(meshes.size(), 2u);

    ASSERT_EQ(meshes[0]->VertexCount(), 3u);
    ASSERT_EQ(meshes[1]->VertexCount(), 3u);
    ExpectPoint(meshes[0]->Vertex(1), 11, 0, 0);
    // Normals follow the inverse transpose: (1, 1, 1) under a scale of
    // (-1, 2, 1) points along (-1, 1/2, 1).
    ExpectPoint(meshes[1]->Vertex(2), 0, 2, 0);
    ExpectPoint(meshes[1]->Vertex(1), -1, 0, 0);
    ASSERT_EQ(meshes[1]->NormalCount(), 3u);
    ExpectPoint(meshes[1]->Normal(0), -2.0 / 3, 1.0 / 3, 2.0 / 3);
    ExpectPoint(meshes[0]->Normal(0), 1 / std::sqrt(3.0), 1 / std::sqrt(3.0), 1 / std::sqrt(3.0));

    // The mirror turns the corner order around, so the face still faces out;
    // the line is no OBJ face. Normals and texture vertices go by the
    // vertex's own index.
    ASSERT_EQ(meshes[0]->FacetCount(), 1u);
    EXPECT_THAT(CornersOf(*meshes[0], 0).vertices, ElementsAre(0, 1, 2));
    ASSERT_EQ(meshes[1]->FacetCount(), 1u);
    const FacetCorners mirrored = CornersOf(*meshes[1], 0);
    EXPECT_THAT(mirrored.vertices, ElementsAre(2, 1, 0));
    EXPECT_THAT(mirrored.normals, ElementsAre(2, 1, 0));
    EXPECT_THAT(mirrored.textureVertices, ElementsAre(2, 1, 0));
    EXPECT_THAT(Messages(shared.warnings), ElementsAre(HasSubstr("left out 3 points and lines")));
}

TEST(SceneConverter, SinglePartNamedAfterTheModelHoldsEveryMesh) {
    SharedMeshScene shared;
    shared.Convert(Flushed(true));
    const Orvex::MemoryScene& scene = shared.scene;
    ASSERT_EQ(scene.parts.size(), 1u);
    EXPECT_EQ(Orvex::UTF8String(scene.parts[0]->name).Str(), "pump");
    EXPECT_EQ(scene.parts[0]->children, (std::vector<Orvex::UTF8String>{"mesh:0", "mesh:1"}));
    // Groups are named after their node; a nameless node and mesh leave the
    // name to the writer.
    EXPECT_EQ(NameOf(*scene.meshes[0]), "Moved");
    EXPECT_EQ(NameOf(*scene.meshes[1]), "");
    ASSERT_TRUE(scene.file);
    EXPECT_EQ(scene.file->children, (std::vector<Orvex::UTF8String>{"part:0"}));
    ASSERT_EQ(scene.styles.size(), 1u);
    EXPECT_EQ(Orvex::UTF8String(scene.styles[0]->name).Str(), "Brushed Steel");
    EXPECT_TRUE(scene.meshes[1]->RenderStyleIds().Contains(scene.styles[0]->id));
}

TEST(SceneConverter, PartPerMeshBearingNodeNamedAfterIt) {
    SharedMeshScene shared;
    shared.Convert(Flushed(false));
    const auto& parts = shared.scene.parts;
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(Orvex::UTF8String(parts[0]->name).Str(), "Moved");
    // Per-part files are named after the part, so no part goes nameless.
    EXPECT_EQ(Orvex::UTF8String(parts[1]->name).Str(), "part2");
    EXPECT_EQ(parts[1]->children, (std::vector<Orvex::UTF8String>{"mesh:1"}));
}

TEST(SceneConverter, TransformsStayOutWhenNotFlushed) {
    SharedMeshScene shared;
    ServiceRequest request;
    request.singlePart = true;
    request.unitScale = 0.001;
    shared.Convert(request);
    const Orvex::IPolygonMesh& mirroredCopy = *shared.scene.meshes[1];
    ExpectPoint(mirroredCopy.Vertex(1), 0.001, 0, 0);
    EXPECT_THAT(CornersOf(mirroredCopy, 0).vertices, ElementsAre(0, 1, 2));
    ExpectPoint(mirroredCopy.Normal(0), 1 / std::sqrt(3.0), 1 / std::sqrt(3.0), 1 / std::sqrt(3.0));
}

TEST(SceneConverter, ModelOfLinesOnlyIsAnError) {
    SharedMeshScene shared;
    shared.model.mRootNode->mChildren[0]->mNumMeshes = 0;
    shared.model.mRootNode->mChildren[1]->mNumMeshes = 0;
    try {
        shared.Convert(Flushed(true));
        FAIL() << "no error";
    } catch (const orvex_export::ModelError& error) {
        EXPECT_STREQ(error.what(), "cannot export '/models/pump.fbx': it holds nothing but 1 "
                                   "points and lines: OBJ faces need three corners or more");
    }
}

TEST(SceneConverter, MaterialValuesAsTheRenderStyleHoldsThem) {
    SharedMeshScene shared;
    aiMaterial& material = *shared.model.mMaterials[0];
    const aiColor4D base(0.5f, 0.25f, 1.0f, 1.0f);
    material.AddProperty(&base, 1, AI_MATKEY_BASE_COLOR);
    const aiColor3D transparent(0.25f, 0.5f, 0.75f);
    material.AddProperty(&transparent, 1, AI_MATKEY_COLOR_TRANSPARENT);
    const float shininess = 256.0f;
    material.AddProperty(&shininess, 1, AI_MATKEY_SHININESS);
    const float opacity = 0.5f;
    material.AddProperty(&opacity, 1, AI_MATKEY_OPACITY);
    shared.Convert(Flushed(true));

    const Orvex::MemoryRenderStyle& style = *shared.scene.styles[0];
    // Only a base colour: it is the diffuse colour.
    ASSERT_TRUE(style.diffuse);
    EXPECT_EQ(*style.diffuse, Orvex::Color(0.5, 0.25, 1.0));
    ASSERT_TRUE(style.transmissionFilter);
    EXPECT_EQ(*style.transmissionFilter, Orvex::Color(0.25, 0.5, 0.75));
    ASSERT_TRUE(style.shininess);
    EXPECT_DOUBLE_EQ(*style.shininess, 0.256);
    ASSERT_TRUE(style.opacity);
    EXPECT_DOUBLE_EQ(*style.opacity, 0.5);
    EXPECT_FALSE(style.ambient);
    EXPECT_FALSE(style.specular);
    EXPECT_FALSE(style.diffuseTextureId);
}

TEST(SceneConverter, ShininessAboveTheExponentRangeIsClamped) {
    SharedMeshScene shared;
    const float shininess = 4000.0f;
    shared.model.mMaterials[0]->AddProperty(&shininess, 1, AI_MATKEY_SHININESS);
    shared.Convert(Flushed(true));
    ASSERT_TRUE(shared.scene.styles[0]->shininess);
    EXPECT_DOUBLE_EQ(*shared.scene.styles[0]->shininess, 1.0);
}

// Non-finite coordinates reach the files as they are, without spreading to
// the other coordinates of their vertex, and a warning counts the vertices
// holding them, instance by instance.
TEST(SceneConverter, NonFiniteVerticesAreCountedInAWarning) {
    SharedMeshScene shared;
    aiMesh& mesh = *shared.model.mMeshes[0];
    mesh.mVertices[1].x = std::numeric_limits<float>::infinity();
    mesh.mVertices[2].y = std::numeric_limits<float>::quiet_NaN();
    shared.Convert(Flushed(true));
    EXPECT_THAT(
        Messages(shared.warnings),
        testing::Contains("4 vertices have an infinite or NaN coordinate; exported as they are"));
    // The other coordinates keep their values through the transforms.
    ASSERT_EQ(shared.scene.meshes.size(), 2u);
    const std::vector<Orvex::MeshPoint3D> moved = Vertices(*shared.scene.meshes[0]);
    EXPECT_TRUE(std::isinf(moved[1].x) && moved[1].x > 0);
    EXPECT_EQ(moved[1].y, 0.0);
    EXPECT_EQ(moved[1].z, 0.0);
    EXPECT_EQ(moved[2].x, 10.0);
    EXPECT_TRUE(std::isnan(moved[2].y));
    EXPECT_EQ(moved[2].z, 0.0);
    const std::vector<Orvex::MeshPoint3D> mirrored = Vertices(*shared.scene.meshes[1]);
    EXPECT_TRUE(std::isinf(mirrored[1].x) && mirrored[1].x < 0);
    EXPECT_EQ(mirrored[1].y, 0.0);
}

// One vertex per face corner, as most readers give them: the corners that
// are alike become one vertex, which each instance numbers alike, and a
// mirrored instance turns the renumbered corners around.
TEST(SceneConverter, RepeatedCornersAreOneVertexInEveryInstance) {
    aiMesh* mesh = NewMesh("sheet", {{0, 1, 2}, {3, 4, 5}});
    delete[] mesh->mVertices;
    delete[] mesh->mNormals;
    delete[] mesh->mTextureCoords[0];
    mesh->mNumVertices = 6;
    mesh->mVertices =
        new aiVector3D[6]{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    mesh->mNormals = new aiVector3D[6];
    std::fill(mesh->mNormals, mesh->mNormals + 6, aiVector3D(0, 0, 1));
    mesh->mTextureCoords[0] =
        new aiVector3D[6]{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    InstancedMeshScene instanced(mesh, {aiMatrix4x4(), Mirror()});
    const auto& meshes = instanced.scene.meshes;
    ASSERT_EQ(meshes.size(), 2u);
    for (const auto& instance : meshes) {
        EXPECT_EQ(instance->VertexCount(), 4u);
        EXPECT_EQ(instance->NormalCount(), 4u);
        ASSERT_EQ(instance->TextureCoordinateSetCount(), 1u);
        EXPECT_EQ(instance->TextureCoordinateSet(0)->TextureVertexCount(), 4u);
        ASSERT_EQ(instance->FacetCount(), 2u);
    }
    ExpectPoint(meshes[0]->Vertex(3), 1, 1, 0);
    ExpectPoint(meshes[1]->Vertex(3), -1, 1, 0);
    Orvex::MeshTextureVertex2D uv;
    ASSERT_EQ(meshes[1]->TextureCoordinateSet(0)->TextureVertex2D(3, uv), 1);
    EXPECT_EQ(uv.u, 1.0);
    EXPECT_EQ(uv.v, 1.0);
    EXPECT_THAT(CornersOf(*meshes[0], 1).vertices, ElementsAre(1, 3, 2));
    const FacetCorners mirrored = CornersOf(*meshes[1], 1);
    EXPECT_THAT(mirrored.vertices, ElementsAre(2, 3, 1));
    EXPECT_THAT(mirrored.normals, ElementsAre(2, 3, 1));
    EXPECT_THAT(mirrored.textureVertices, ElementsAre(2, 3, 1));
    EXPECT_THAT(CornersOf(*meshes[1], 0).vertices, ElementsAre(2, 1, 0));
}

// Gives the mesh a fourth vertex that no face uses, at (5, 5, 5) with a NaN
// normal: the file holds nothing of it.
void AddUnusedVertex(aiMesh& mesh) {
    const auto grown = [](aiVector3D*& values, const aiVector3D& added) {
        auto* copy = new aiVector3D[4]{values[0], values[1], values[2], added};
        delete[] values;
        values = copy;
    };
    grown(mesh.mVertices, {5, 5, 5});
    grown(mesh.mNormals, {std::numeric_limits<float>::quiet_NaN(), 0, 0});
    grown(mesh.mTextureCoords[0], {0.5f, 0.5f, 0});
    mesh.mNumVertices = 4;
}

// What an OBJ file can't carry is warned of once per mesh and kind, however
// many nodes hold it, with a count of what its group holds as written and
// the group's name as the file has it; non-finite normals and texture
// coordinates are written as they are and say so. Cameras, lights and a
// material's further diffuse textures are warned of once per kind with
// their names.
TEST(SceneConverter, EverythingLeftOutIsWarnedOfOncePerMeshWithACount) {
    aiMesh* mesh = NewMesh("Robot", {{0, 1, 2}});
    AddUnusedVertex(*mesh);
    mesh->mColors[0] = new aiColor4D[4];
    mesh->mColors[1] = new aiColor4D[4];
    mesh->mNumUVComponents[1] = 2;
    mesh->mTextureCoords[1] = new aiVector3D[4];
    mesh->mNormals[1].y = std::numeric_limits<float>::quiet_NaN();
    mesh->mNormals[2].z = std::numeric_limits<float>::infinity();
    mesh->mTextureCoords[0][0].x = std::numeric_limits<float>::quiet_NaN();
    mesh->mNumBones = 2;
    mesh->mBones = new aiBone* [2] { new aiBone, new aiBone };
    mesh->mNumAnimMeshes = 1;
    mesh->mAnimMeshes = new aiAnimMesh* [1] { new aiAnimMesh };
    mesh->mMaterialIndex = 0;
    aiMesh* plain = NewMesh("Plain", {{0, 1, 2}});
    // Another mesh of the same name, and one without a name: both coloured.
    aiMesh* namesake = NewMesh("Robot", {{0, 1, 2}});
    namesake->mColors[0] = new aiColor4D[3];
    aiMesh* unnamed = NewMesh("", {{0, 1, 2}});
    unnamed->mColors[0] = new aiColor4D[3];

    aiScene model;
    model.mNumMeshes = 4;
    model.mMeshes = new aiMesh* [4] { mesh, plain, namesake, unnamed };
    model.mNumAnimations = 1;
    model.mAnimations = new aiAnimation* [1] { new aiAnimation };
    model.mNumCameras = 2;
    model.mCameras = new aiCamera* [2] { new aiCamera, new aiCamera };
    model.mCameras[0]->mName = "Front";
    model.mNumLights = 1;
    model.mLights = new aiLight* [1] { new aiLight };
    model.mLights[0]->mName = "Sun";
    // Alternate skins: the first is the diffuse map, the others are left out.
    auto* skins = new aiMaterial;
    const aiString skinName("Skin");
    skins->AddProperty(&skinName, AI_MATKEY_NAME);
    for (int i = 0; i < 3; ++i) {
        const aiString skin(("skin" + std::to_string(i) + ".bmp").c_str());
        skins->AddProperty(&skin, AI_MATKEY_TEXTURE_DIFFUSE(i));
    }
    model.mNumMaterials = 1;
    model.mMaterials = new aiMaterial* [1] { skins };
    model.mRootNode = new aiNode("root");
    aiNode* children[] = {NewNode("", aiMatrix4x4(), {0, 1}), NewNode("", Mirror(), {0, 2, 3})};
    model.mRootNode->addChildren(2, children);
    const std::string modelPath = "/models/robot.fbx";
    EmbeddedTextureFolder embedded{"robot", 1 << 20};
    Orvex::MemoryScene scene;
    std::vector<ExportWarning> warnings;
    ConfinedIOSystem files(modelPath, {});
    SceneConverter::Convert(model, {modelPath, Flushed(true), embedded, files, 1 << 20, {}}, scene,
                            warnings);

    ASSERT_EQ(scene.meshes.size(), 5u);
    struct Expected {
        const char* kind;
        std::string message;
        bool leftOut;
    };
    // Where the texture was looked for, as the system spells the path
    // (Z:\models\skin0.bmp under Wine).
    const std::string lookedAt = orvex_export::Utf8FromPath(
        (boost::filesystem::absolute(orvex_export::PathFromUtf8(modelPath)).parent_path() /
         "skin0.bmp")
            .make_preferred());
    const Expected expected[] = {
        {"vertex-colors",
         "group 'Robot': the colours of 3 vertices in 2 sets are left out: OBJ files hold no "
         "vertex colours",
         true},
        {"texture-coordinate-sets",
         "group 'Robot': 1 texture-coordinate set beyond the one written is left out: OBJ files "
         "hold one set",
         true},
        {"non-finite-normals",
         "group 'Robot': 2 normals have an infinite or NaN component; exported as they are", false},
        {"non-finite-texture-coordinates",
         "group 'Robot': 1 texture coordinate has an infinite or NaN component; exported as they "
         "are",
         false},
        {"bones",
         "group 'Robot': 2 bones left out: OBJ files hold no skeleton; the mesh is exported in its "
         "rest pose",
         true},
        {"morph-targets",
         "group 'Robot': 1 morph target left out: OBJ files hold one shape per mesh", true},
        // The first instance of "Robot" is written as Robot, the second as
        // Robot:1, so its namesake is Robot:2; the unnamed mesh is the
        // file's fifth group.
        {"vertex-colors",
         "group 'Robot:2': the colours of 3 vertices are left out: OBJ files hold no vertex "
         "colours",
         true},
        {"vertex-colors",
         "group 5: the colours of 3 vertices are left out: OBJ files hold no vertex colours", true},
        {"animations",
         "1 animation left out: OBJ files hold no animation; the model is exported as it stands",
         true},
        {"cameras", "2 cameras ('Front' and 1 more) left out: OBJ files hold no cameras", true},
        {"lights", "1 light ('Sun') left out: OBJ files hold no lights", true},
        {"extra-diffuse-textures",
         "material 'Skin': 2 more diffuse textures ('skin1.bmp', 'skin2.bmp') are left out: the "
         "MTL file carries one diffuse map",
         true},
        {"missing-texture",
         "texture 'skin0.bmp' of material 'Skin' not found at '" + lookedAt +
             "'; the material is exported without it",
         true},
    };
    ASSERT_EQ(warnings.size(), std::size(expected)) << testing::PrintToString(Messages(warnings));
    for (std::size_t i = 0; i < warnings.size(); ++i) {
        EXPECT_EQ(warnings[i].kind, expected[i].kind);
        EXPECT_EQ(warnings[i].message, expected[i].message);
        EXPECT_EQ(warnings[i].path, modelPath);
        EXPECT_EQ(warnings[i].leftOut, expected[i].leftOut) << warnings[i].kind;
    }
}

// A model of many meshes can't flood the terminal: the first 100 meshes of
// a kind are named, the rest counted in one warning.
TEST(SceneConverter, ManyMeshesOfOneKindEndInOneCountingWarning) {
    aiScene model;
    model.mNumMeshes = 102;
    model.mMeshes = new aiMesh*[102];
    std::vector<unsigned> all;
    for (unsigned i = 0; i < 102; ++i) {
        model.mMeshes[i] = NewMesh(("m" + std::to_string(i)).c_str(), {{0, 1, 2}});
        model.mMeshes[i]->mColors[0] = new aiColor4D[3];
        all.push_back(i);
    }
    model.mRootNode = NewNode("root", aiMatrix4x4(), all);
    const std::string modelPath = "/models/many.ply";
    EmbeddedTextureFolder embedded{"many", 1 << 20};
    Orvex::MemoryScene scene;
    std::vector<ExportWarning> warnings;
    ConfinedIOSystem files(modelPath, {});
    SceneConverter::Convert(model, {modelPath, Flushed(true), embedded, files, 1 << 20, {}}, scene,
                            warnings);
    ASSERT_EQ(warnings.size(), 101u);
    EXPECT_THAT(warnings[99].message, HasSubstr("group 'm99': the colours of 3 vertices"));
    EXPECT_EQ(warnings[100].message, "and 2 more meshes with the same warning (vertex-colors)");
    EXPECT_EQ(warnings[100].kind, "vertex-colors");
    EXPECT_TRUE(warnings[100].leftOut);
}

// Facets are numbered among the polygons alone, each keeping its corners,
// and the vertices only a point or a line uses are not written.
TEST(SceneConverter, PointsAndLinesBetweenPolygonsAreLeftOut) {
    aiMesh* mesh = NewMesh("mixed", {{0}, {0, 1, 2}, {2, 1}, {2, 1, 0, 1, 2}});
    InstancedMeshScene instanced(mesh, {aiMatrix4x4()});
    const Orvex::IPolygonMesh& polygons = *instanced.scene.meshes.at(0);
    ASSERT_EQ(polygons.FacetCount(), 2u);
    EXPECT_THAT(CornersOf(polygons, 0).vertices, ElementsAre(0, 1, 2));
    EXPECT_THAT(CornersOf(polygons, 1).vertices, ElementsAre(2, 1, 0, 1, 2));
    const Orvex::IMeshFacet* facet = nullptr;
    EXPECT_EQ(polygons.Facet(2, facet), 0);
    EXPECT_THAT(Messages(instanced.warnings),
                ElementsAre("left out 2 points and lines: OBJ faces need "
                            "three corners or more"));

    aiMesh* stray = NewMesh("stray", {{0, 1}, {1, 2, 1}});
    InstancedMeshScene strayInstance(stray, {aiMatrix4x4()});
    EXPECT_EQ(strayInstance.scene.meshes.at(0)->VertexCount(), 2u);
    EXPECT_THAT(CornersOf(*strayInstance.scene.meshes.at(0), 0).vertices, ElementsAre(0, 1, 0));
}

TEST(SceneConverter, ThreeDimensionalTextureCoordinatesKeepW) {
    aiMesh* mesh = NewMesh("volume", {{0, 1, 2}});
    mesh->mNumUVComponents[0] = 3;
    mesh->mTextureCoords[0][1].z = 0.75f;
    InstancedMeshScene instanced(mesh, {Mirror()});
    const Orvex::IMeshTextureCoordinateSet* set =
        instanced.scene.meshes.at(0)->TextureCoordinateSet(0);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->Dimension(), 3u);
    Orvex::MeshTextureVertex3D uvw;
    ASSERT_EQ(set->TextureVertex3D(1, uvw), 1);
    // Texture coordinates stay out of the node transforms.
    EXPECT_EQ(uvw.u, 1.0);
    EXPECT_EQ(uvw.v, 0.0);
    EXPECT_EQ(uvw.w, 0.75);
    EXPECT_EQ(set->TextureVertex3D(3, uvw), 0);
}

TEST(SceneConverter, MeshWithoutNormalsOrTextureCoordinates) {
    aiMesh* mesh = NewMesh("bare", {{0, 1, 2}});
    delete[] mesh->mNormals;
    mesh->mNormals = nullptr;
    delete[] mesh->mTextureCoords[0];
    mesh->mTextureCoords[0] = nullptr;
    mesh->mNumUVComponents[0] = 0;
    InstancedMeshScene instanced(mesh, {Mirror()});
    const Orvex::IPolygonMesh& bare = *instanced.scene.meshes.at(0);
    EXPECT_EQ(bare.NormalCount(), 0u);
    EXPECT_EQ(bare.TextureCoordinateSetCount(), 0u);
    EXPECT_EQ(bare.TextureCoordinateSet(0), nullptr);
    const FacetCorners corners = CornersOf(bare, 0);
    EXPECT_THAT(corners.vertices, ElementsAre(2, 1, 0));
    EXPECT_THAT(corners.normals, IsEmpty());
    EXPECT_THAT(corners.textureVertices, IsEmpty());
}

TEST(SceneConverter, TexturePathsFromOtherMachinesAreFoundBesideTheModel) {
    TempDir temp;
    WriteFile(temp.Path() / "wood.png", "\x89PNG\r\n\x1a\n");
    SharedMeshScene shared;
    shared.modelPath = temp.File("pump.fbx");
    aiMaterial& material = *shared.model.mMaterials[0];
    const aiString found("D:\\art\\textures\\wood.png");
    material.AddProperty(&found, AI_MATKEY_TEXTURE_DIFFUSE(0));
    const aiString missing("missing.png");
    material.AddProperty(&missing, AI_MATKEY_TEXTURE_AMBIENT(0));
    const aiString missingElsewhere("D:\\art\\gone.png");
    material.AddProperty(&missingElsewhere, AI_MATKEY_TEXTURE_SPECULAR(0));
    shared.Convert(Flushed(true));

    ASSERT_EQ(shared.scene.textures.size(), 1u);
    const Orvex::MemoryMaterialTexture& texture = *shared.scene.textures[0];
    ASSERT_TRUE(texture.filePath);
    EXPECT_EQ(Orvex::UTF8String(*texture.filePath).Str(), temp.File("wood.png"));
    EXPECT_FALSE(texture.size);
    EXPECT_TRUE(texture.scaleSpecified);
    EXPECT_EQ(texture.scale, (std::pair<double, double>{1.0, 1.0}));

    const Orvex::MemoryRenderStyle& style = *shared.scene.styles[0];
    ASSERT_TRUE(style.diffuseTextureId);
    EXPECT_EQ(*style.diffuseTextureId, texture.id);
    EXPECT_FALSE(style.ambientTextureId);
    EXPECT_FALSE(style.specularTextureId);
    // The warning names every place looked at: once when the reference
    // points beside the model already.
    EXPECT_THAT(
        Messages(shared.warnings),
        testing::Contains("texture 'missing.png' of material 'Brushed Steel' not found at '" +
                          temp.File("missing.png") + "'; the material is exported without it"));
#if defined(_WIN32)
    // There "D:\\art" is a folder of another drive, outside the model's
    // folder: it is refused, and only the place beside the model is looked at.
    EXPECT_THAT(
        Messages(shared.warnings),
        testing::Contains(HasSubstr("texture 'D:\\art\\gone.png' of material 'Brushed "
                                    "Steel' not found at '" +
                                    temp.File("gone.png") +
                                    "'; not reading 'D:\\art\\gone.png': it lies outside")));
#else
    EXPECT_THAT(Messages(shared.warnings),
                testing::Contains("texture 'D:\\art\\gone.png' of material 'Brushed Steel' "
                                  "not found at '" +
                                  temp.File("D:/art/gone.png") + "' or '" + temp.File("gone.png") +
                                  "'; the material is exported without it"));
#endif
}

// The model's folder is listed once for every lookup by letter case: each
// reference still finds its own image, whichever came first.
TEST(SceneConverter, CaseVariantsOfManyReferencesAreFoundInOneListing) {
    TempDir temp;
    for (const char* name : {"Wood.PNG", "metal.png", "other.png"}) {
        WriteFile(temp.Path() / name, "\x89PNG\r\n\x1a\n");
    }
    SharedMeshScene shared;
    shared.modelPath = temp.File("pump.fbx");
    aiMaterial& material = *shared.model.mMaterials[0];
    const aiString missing("gone.png");
    material.AddProperty(&missing, AI_MATKEY_TEXTURE_AMBIENT(0));
    const aiString wood("WOOD.png");
    material.AddProperty(&wood, AI_MATKEY_TEXTURE_DIFFUSE(0));
    const aiString metal("Metal.PNG");
    material.AddProperty(&metal, AI_MATKEY_TEXTURE_SPECULAR(0));
    shared.Convert(Flushed(true));

    std::vector<std::string> found;
    for (const auto& texture : shared.scene.textures) {
        found.push_back(Orvex::UTF8String(*texture->filePath).Str());
    }
    std::sort(found.begin(), found.end());
#if defined(_WIN32)
    // A Windows file system opens a name in any case: the reference's own
    // spelling names the file.
    EXPECT_EQ(found, (std::vector<std::string>{temp.File("Metal.PNG"), temp.File("WOOD.png")}));
#else
    EXPECT_EQ(found, (std::vector<std::string>{temp.File("Wood.PNG"), temp.File("metal.png")}));
#endif
    EXPECT_THAT(Messages(shared.warnings), testing::Contains(HasSubstr("texture 'gone.png'")));
}

// --timeout bounds the whole run: a model of many texture references, each
// looked up in large folders, once ran on past it.
TEST(SceneConverter, TextureLookupPastTheTimeoutEndsTheConversion) {
    TempDir temp;
    SharedMeshScene shared;
    shared.modelPath = temp.File("pump.fbx");
    const aiString missing("gone.png");
    shared.model.mMaterials[0]->AddProperty(&missing, AI_MATKEY_TEXTURE_DIFFUSE(0));
    orvex_export::RunDeadline deadline(5.0);
    orvex_export::RunDeadline::Simulate();
    try {
        shared.Convert(Flushed(true));
        ADD_FAILURE() << "converted past the timeout";
    } catch (const orvex_export::ModelError& error) {
        EXPECT_EQ(std::string(error.what()), "cannot convert '" + temp.File("pump.fbx") +
                                                 "': the export ran past --timeout 5 s and "
                                                 "was ended");
    }
}

} // namespace
} // namespace orvex_test

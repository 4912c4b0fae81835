#include "Ids.h"
#include "SceneTest.h"

#include "FileException.h"
#include "OBJConsumer.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace Orvex;
using orvex_test::ReadFile;
using orvex_test::SceneTest;

using PartFileOutput = SceneTest;

using orvex_test::Ids;

// A triangle mesh "m" named Body, for tests that stream a whole scene.
void AddBody(MemoryScene& scene) {
    MemoryPolygonMesh& mesh = scene.AddMesh("m", L"Body");
    mesh.AddVertex(0, 0, 0);
    mesh.AddVertex(1, 0, 0);
    mesh.AddVertex(0, 1, 0);
    mesh.AddFacet({0, 1, 2});
}

// The per-part path: the suffix goes into the file name only, before its
// first ".obj", else before its extension, else at its end; the part's name
// can't add a folder, a character Windows refuses, or a space (the MTL
// file's name has none, so "My Part" and "My_Part" must differ here).
TEST(PartFilePath, SuffixNeverLandsInAFolderName) {
    const struct {
        const char* outputPath;
        const wchar_t* partName;
        const char* expected;
    } cases[] = {
        {"/out/model.obj", L"Bracket", "/out/model_Bracket.obj"},
        {"/data/my.objects/model.obj", L"Bracket", "/data/my.objects/model_Bracket.obj"},
        {"C:\\my.objects\\model.obj", L"Bracket", "C:\\my.objects\\model_Bracket.obj"},
        {"/out/model.obj.bak", L"Bracket", "/out/model_Bracket.obj.bak"},
        {"/out/MODEL.OBJ", L"Bracket", "/out/MODEL_Bracket.OBJ"},
        {"/out/model.dat", L"Bracket", "/out/model_Bracket.dat"},
        {"/my.models/model", L"Bracket", "/my.models/model_Bracket"},
        {"model", L"Bracket", "model_Bracket"},
        {"/out/model.obj", L"A/B", "/out/model_A_B.obj"},
        {"/out/model.obj", L"..\\..\\escape", "/out/model_.._.._escape.obj"},
        {"/out/model.obj", L"../..", "/out/model_.._...obj"},
        {"/out/model.obj", L"Line\r\nBreak", "/out/model_Line__Break.obj"},
        {"/out/model.obj", L"Part1:1 <M8>", "/out/model_Part1_1__M8_.obj"},
        {"/out/model.obj", L"My Part", "/out/model_My_Part.obj"},
        {"/out/model.obj", L"Ärmel", "/out/model_Ärmel.obj"},
        {"/out/model.obj", L"", "/out/model_unnamed.obj"},
        {"/out/model.obj", L"v1.2", "/out/model_v1.2.obj"},
        // Without an extension a dot of the part's name would make one.
        {"/out/model", L"A.obj", "/out/model_A_obj"},
        {"/out/model", L"A.mtl", "/out/model_A_mtl"},
    };
    for (const auto& c : cases) {
        OBJConsumerOptions options;
        OBJConsumerImpl consumer(UTF16String(UTF8String(c.outputPath)), &options);
        MemoryPart part("p", c.partName);
        EXPECT_EQ(consumer.PartFilePath(c.outputPath, &part).Str(), c.expected);
    }
}

// Windows and macOS compare file names without regard to case: parts whose
// names differ only in it still get files of their own there, and none takes
// the texture folder's name.
TEST(PartFilePath, NamesDifferingOnlyInCaseGetFilesOfTheirOwn) {
    OBJConsumerOptions options;
    OBJConsumerImpl consumer(UTF16String(UTF8String("/out/model")), &options);
    const struct {
        const wchar_t* partName;
        const char* expected;
    } cases[] = {
        {L"Bracket", "/out/model_Bracket"},
        {L"BRACKET", "/out/model_BRACKET_1"},
        {L"bracket_1", "/out/model_bracket_1_1"},
        {L"Textures", "/out/model_Textures_1"},
    };
    for (const auto& c : cases) {
        MemoryPart part("p", c.partName);
        EXPECT_EQ(consumer.PartFilePath("/out/model", &part).Str(), c.expected);
    }
}

// With an output file name without an extension, parts whose names end like
// a file name's extension, or equal the texture folder's suffix, still get
// an OBJ file and an MTL file of their own, and no file takes the texture
// folder's place.
TEST(PartFileOutputWithoutExtension, NoFileSharesAPathWithAnother) {
    orvex_test::TempDir dir;
    OBJConsumerOptions options;
    options.SetFileSaveMode(OBJConsumerOptions::FilePerPart);
    OBJConsumer consumer(UTF16String(UTF8String(dir.File("model"))), &options);
    MemoryScene scene;
    scene.AddStyle("red", L"Red").diffuse = Color(1, 0, 0);
    AddBody(scene);
    for (const wchar_t* name : {L"A", L"A.obj", L"A.mtl", L"textures"}) {
        MemoryPart& part = scene.AddPart(UTF8String(UTF16String(name)), name);
        part.children = {"m"};
        part.renderStyleIds = Ids("red");
    }
    scene.Translate(consumer);

    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"model_A", "model_A.mtl", "model_A_mtl",
                                               "model_A_mtl.mtl", "model_A_obj", "model_A_obj.mtl",
                                               "model_textures_1", "model_textures_1.mtl"}));
    for (const char* obj : {"model_A", "model_A_mtl", "model_A_obj", "model_textures_1"}) {
        EXPECT_EQ(ReadFile(dir.Path() / obj).rfind("# WaveFront *.obj file", 0), 0u) << obj;
    }
}

// On a file system that ignores case (Windows', macOS's), the second part
// would otherwise write over the first part's files.
TEST(PartFileOutputOnDisk, NamesDifferingOnlyInCaseKeepEveryPart) {
    orvex_test::TempDir dir;
    OBJConsumerOptions options;
    options.SetFileSaveMode(OBJConsumerOptions::FilePerPart);
    OBJConsumer consumer(UTF16String(UTF8String(dir.File("model.obj"))), &options);
    MemoryScene scene;
    AddBody(scene);
    for (const char* name : {"Bracket", "BRACKET", "bracket"}) {
        scene.AddPart(name, UTF16String(UTF8String(name))).children = {"m"};
    }
    scene.Translate(consumer);

    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"model_BRACKET_1.obj", "model_Bracket.obj",
                                               "model_bracket_2.obj"}));
    // Group names are unique across the files of one consumer, so each file
    // shows which part it was written for.
    std::vector<std::string> groups;
    for (const std::string& name : names) {
        const std::string obj = ReadFile(dir.Path() / name);
        const std::size_t group = obj.find("\ng ");
        ASSERT_NE(group, std::string::npos) << name;
        groups.push_back(obj.substr(group + 1, obj.find('\n', group + 1) - group - 1));
    }
    std::sort(groups.begin(), groups.end());
    EXPECT_EQ(groups, (std::vector<std::string>{"g Body", "g Body:1", "g Body:2"}));
}

// Styles are known by their addresses for one run only: a host that reuses
// a style object's place for the next run's style gets that style's name.
TEST(RunAfterRun, StyleAtAnEarlierStylesAddressIsNamedAfterItself) {
    orvex_test::TempDir dir;
    OBJConsumerOptions options;
    OBJConsumer consumer(UTF16String(UTF8String(dir.File("model.obj"))), &options);
    MemoryScene scene;
    MemoryRenderStyle& style = scene.AddStyle("s", L"Red");
    AddBody(scene);
    MemoryPart& part = scene.AddPart("p", L"Part");
    part.children = {"m"};
    part.renderStyleIds = Ids("s");

    scene.Translate(consumer);
    EXPECT_NE(ReadFile(dir.Path() / "model.mtl").find("newmtl Red\n"), std::string::npos);
    style.name = UTF16String(L"Blue");
    scene.Translate(consumer);
    const std::string mtl = ReadFile(dir.Path() / "model.mtl");
    EXPECT_NE(mtl.find("newmtl Blue\n"), std::string::npos) << mtl;
    EXPECT_EQ(mtl.find("Red"), std::string::npos) << mtl;
}

// Repeated, slashed and missing part names each get a file of their own in
// the output folder; nothing is overwritten.
TEST_F(PartFileOutput, FilePerPartNaming) {
    options.SetFileSaveMode(OBJConsumerOptions::FilePerPart);
    AddTriangle("m1", L"One", 1);
    AddTriangle("m2", L"Two", 2);
    const wchar_t* partNames[] = {L"Bracket", L"Bracket", L"Bracket_1", L"A/B", L"", L""};
    int i = 0;
    for (const wchar_t* name : partNames) {
        MemoryPart& part = scene.AddPart(UTF8String(std::to_string(i++).c_str()), name);
        part.children = {i % 2 == 0 ? "m2" : "m1"};
    }
    Consume();
    // The files count once they are in place, at the end of the run.
    EXPECT_EQ(consumer.filesWritten, 0);
    consumer.EndProcess();
    EXPECT_EQ(consumer.filesWritten, 6);
    ExpectOutputMatchesGolden();
}

// Under SingleFile every part is written to the output path, each replacing
// the one before.
TEST_F(PartFileOutput, SingleFileRewritesTheOutputPath) {
    AddTriangle("m1", L"First", 1);
    AddTriangle("m2", L"Second", 2);
    scene.AddPart("p1", L"P1").children = {"m1"};
    scene.AddPart("p2", L"P2").children = {"m2", "m1"};
    Consume();
    EXPECT_EQ(consumer.filesWritten, 2);
    ExpectOutputMatchesGolden();
}

// A part whose children resolve to nothing still writes a file without
// groups, and from then on the file's own meshes are written nowhere.
TEST_F(PartFileOutput, FileConsumedAfterAPartWritesNothing) {
    AddTriangle("m", L"Loose");
    scene.AddPart("p", L"Assembly").children = {"sub-part"};
    scene.file = std::make_unique<MemoryFile>("f", L"model.step");
    scene.file->children = {"m"};
    Consume();
    EXPECT_EQ(consumer.filesWritten, 1);
    ExpectOutputMatchesGolden();
}

// Without any part written, the file's meshes, direct and through a set, go
// to the output path itself, with no suffix even under FilePerPart. A mesh
// named twice is written twice; a set inside a set is not followed.
TEST_F(PartFileOutput, FileMeshesGoToTheOutputPath) {
    options.SetFileSaveMode(OBJConsumerOptions::FilePerPart);
    AddTriangle("m1", L"Direct", 1);
    AddTriangle("m2", L"InSet", 2);
    AddTriangle("m3", L"Nested", 3);
    scene.AddGeometricSet("inner", L"Inner").children = {"m3"};
    scene.AddGeometricSet("outer", L"Outer").children = {"m2", "inner", "m1", "unknown"};
    scene.file = std::make_unique<MemoryFile>("f", L"model.step");
    scene.file->children = {"m1", "outer", "sub-part"};
    Consume();
    consumer.EndProcess();
    EXPECT_EQ(consumer.filesWritten, 1);
    ExpectOutputMatchesGolden();
}

TEST_F(PartFileOutput, NothingResolvableWritesNothing) {
    scene.AddPart("empty", L"Empty").renderStyleIds = Ids("r");
    scene.file = std::make_unique<MemoryFile>("f", L"model.step");
    scene.file->children = {"sub-part"};
    Consume();
    EXPECT_EQ(consumer.filesWritten, 0);
    EXPECT_EQ(OutputFiles(), "");
    // A part without children takes no material either.
    EXPECT_TRUE(consumer.defaultMaterialId.IsEmpty());
    EXPECT_FALSE(consumer.usesMaterials);
}

// A part's first style is the fallback of every later part's meshes that
// have no style of their own.
TEST_F(PartFileOutput, PartMaterialFallsBackIntoLaterParts) {
    options.SetFileSaveMode(OBJConsumerOptions::FilePerPart);
    scene.AddStyle("r", L"Red");
    scene.AddStyle("g", L"Green");
    AddTriangle("m", L"Plain");
    MemoryPart& first = scene.AddPart("a", L"A");
    first.children = {"m"};
    first.renderStyleIds = Ids("r");
    first.renderStyleIds.AddWithUniquenessCheck("g");
    scene.AddPart("b", L"B").children = {"m"};
    Consume();
    consumer.EndProcess();
    EXPECT_EQ(consumer.defaultMaterialId.Str(), "r");
    const std::string second = ReadFile(dir.Path() / "model_B.obj");
    EXPECT_NE(second.find("mtllib model_B.mtl\n"), std::string::npos) << second;
    EXPECT_NE(second.find("usemtl Red\nf 1 2 3\n"), std::string::npos) << second;
}

// A second run of the consumer continues the first: its file writes nothing
// after the first run's part, and its names stay unique.
TEST_F(PartFileOutput, SecondRunContinuesTheFirst) {
    options.SetFileSaveMode(OBJConsumerOptions::FilePerPart);
    MemoryPolygonMesh& mesh = AddTriangle("m", L"Mesh");
    MemoryPart part("p", L"Bracket");
    part.children = {"m"};
    MemoryFile file("f", L"model.step");
    file.children = {"m"};
    consumer.Consume(&mesh);
    consumer.Consume(&part);
    consumer.EndProcess();
    consumer.BeginProcess(nullptr, nullptr);
    consumer.Consume(&mesh);
    consumer.Consume(&part);
    consumer.Consume(&file);
    consumer.EndProcess();
    EXPECT_EQ(consumer.filesWritten, 2);
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "model.obj"));
    EXPECT_NE(ReadFile(dir.Path() / "model_Bracket_1.obj").find("g Mesh:1\n"), std::string::npos);
}

// A part that can't be written passes the FileException on uncounted; the
// next part starts from an empty pending list.
TEST_F(PartFileOutput, FailedWritePassesTheExceptionOn) {
    OBJConsumerImpl lost(UTF16String(UTF8String(dir.File("missing/model.obj"))), &options);
    lost.BeginProcess(nullptr, nullptr);
    MemoryPolygonMesh& mesh = AddTriangle("m", L"Mesh");
    MemoryPart part("p", L"Part");
    part.children = {"m"};
    lost.Consume(&mesh);
    EXPECT_THROW(lost.Consume(&part), FileException);
    EXPECT_EQ(lost.filesWritten, 0);
    std::filesystem::create_directory(dir.Path() / "missing");
    lost.Consume(&part);
    EXPECT_EQ(lost.filesWritten, 1);
    EXPECT_EQ(lost.sceneCache->pendingMeshes.size(), 0u);
    const std::string written = ReadFile(dir.Path() / "missing" / "model.obj");
    EXPECT_NE(written.find("g Mesh\n"), std::string::npos) << written;
    EXPECT_NE(written.find("# 1 groups\n"), std::string::npos) << written;
    lost.EndProcess();
}

} // namespace

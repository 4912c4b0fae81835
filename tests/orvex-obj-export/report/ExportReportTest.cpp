// What the exporter tells programs: the --report record, read back with
// nlohmann-json, and the exit status by cause.
#include "ExportRun.h"
#include "FileSizeLimit.h"
#include "TempDir.h"
#include "run/InterruptSignals.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#if !defined(_WIN32)
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <set>
#include <thread>

namespace orvex_test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// The report as written: one line, and a JSON object.
json ReadReport(const fs::path& file) {
    const std::string text = ReadFile(file);
    EXPECT_EQ(Lines(text).size(), 1u) << text;
    EXPECT_EQ(text.back(), '\n');
    return json::parse(text);
}

std::set<fs::path> FilesBelow(const fs::path& folder) {
    std::set<fs::path> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        files.insert(entry.path());
    }
    return files;
}

// A textured model of one part, "Box", as c.obj with c.mtl and tex.png.
void WriteTexturedModel(const fs::path& folder) {
    WriteFile(folder / "c.obj", "mtllib c.mtl\nv 0 0 0\nv 1 0 0\nv 1 1 0\nvt 0 0\nvt 1 0\n"
                                "vt 1 1\no Box\nusemtl m\nf 1/1 2/2 3/3\n");
    WriteFile(folder / "c.mtl", "newmtl m\nKd 1 0 0\nmap_Kd tex.png\n");
    WriteFile(folder / "tex.png", "\x89PNG\r\n\x1a\n-the-image-");
}

// Every file and folder the run left in the output folder is listed once,
// with its size, and the counts are the summary's.
TEST(ExportReport, TexturedMultiPartExportListsEveryFileWritten) {
    TempDir temp;
    const fs::path outFolder = temp.Path() / "out";
    fs::create_directory(outFolder);
    const std::string output = (outFolder / "spider.obj").string();
    const ExportRun run = RunExport(
        {"--per-part", "--report", temp.File("report.json"), TestModel("OBJ/spider.obj"), output});
    ASSERT_EQ(run.status, 0) << run.err;
    const json report = ReadReport(temp.Path() / "report.json");

    EXPECT_EQ(report["format"], "orvex-obj-export report");
    EXPECT_EQ(report["formatVersion"], 1);
    EXPECT_EQ(report["input"], TestModel("OBJ/spider.obj"));
    EXPECT_EQ(report["output"], output);
    EXPECT_EQ(report["status"], "exported");
    EXPECT_EQ(report["exitCode"], 0);
    EXPECT_FALSE(report.contains("error"));

    std::set<fs::path> listed;
    std::map<std::string, int> kinds;
    std::uint64_t bytes = 0;
    for (const json& file : report["files"]) {
        const fs::path path = file["path"].get<std::string>();
        EXPECT_TRUE(listed.insert(path).second) << path;
        ++kinds[file["kind"].get<std::string>()];
        if (file["kind"] == "texture-folder") {
            EXPECT_TRUE(fs::is_directory(path)) << path;
            EXPECT_FALSE(file.contains("bytes"));
            continue;
        }
        EXPECT_EQ(file["bytes"].get<std::uint64_t>(), fs::file_size(path)) << path;
        bytes += file["bytes"].get<std::uint64_t>();
    }
    EXPECT_EQ(listed, FilesBelow(outFolder));
    const json& counts = report["counts"];
    EXPECT_EQ(kinds["obj"], counts["objFiles"].get<int>());
    EXPECT_GT(kinds["obj"], 1);
    EXPECT_EQ(kinds["mtl"], kinds["obj"]);
    EXPECT_EQ(kinds["texture-folder"], 1);
    EXPECT_EQ(kinds["texture"], 4);
    EXPECT_EQ(counts["texturesCopied"], 4);
    EXPECT_EQ(counts["texturesMissing"], 0);
    EXPECT_EQ(report["bytesWritten"].get<std::uint64_t>(), bytes);
    EXPECT_THAT(run.out, HasSubstr(std::to_string(counts["groups"].get<int>()) + " groups, " +
                                   std::to_string(counts["vertices"].get<int>()) + " vertices, " +
                                   std::to_string(counts["facets"].get<int>()) +
                                   " facets, 4 materials, 4 textures copied, 0 textures missing, " +
                                   std::to_string(bytes) + " bytes written, "));
    EXPECT_TRUE(report["warnings"].empty());
    for (const char* phase : {"import", "conversion", "write", "total"}) {
        EXPECT_GE(report["seconds"][phase].get<double>(), 0.0) << phase;
    }
    EXPECT_GT(report["peakMemoryBytes"].get<std::uint64_t>(), 0u);
}

// Part files of an output ending in ".OBJ" end in ".OBJ" too, and are
// listed all the same.
TEST(ExportReport, PartFilesOfAnUpperCaseOutputAreListed) {
    TempDir temp;
    const fs::path outFolder = temp.Path() / "out";
    fs::create_directory(outFolder);
    const ExportRun run =
        RunExport({"--per-part", "--report", temp.File("report.json"),
                   TestModel("FBX/cubes_with_names.fbx"), (outFolder / "CUBES.OBJ").string()});
    ASSERT_EQ(run.status, 0) << run.err;
    const json report = ReadReport(temp.Path() / "report.json");
    std::set<fs::path> listed;
    for (const json& file : report["files"]) {
        listed.insert(fs::u8path(file["path"].get<std::string>()));
    }
    EXPECT_EQ(listed, FilesBelow(outFolder));
    EXPECT_EQ(listed.size(), 8u);
}

// With "-" the report is all of standard output; the summary goes to
// standard error with the warnings.
TEST(ExportReport, DashWritesTheReportAloneToStandardOutput) {
    TempDir temp;
    const ExportRun run =
        RunExport({"--report", "-", TestModel("PLY/cube.ply"), temp.File("cube.obj")});
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_EQ(Lines(run.out).size(), 1u) << run.out;
    EXPECT_EQ(json::parse(run.out)["status"], "exported");
    EXPECT_THAT(run.err, HasSubstr("orvex-obj-export: exported '"));
}

// Cyrillic, CJK and emoji in every path the command line takes: the model
// and its folder, a texture root, the output and the report. Each path is
// shown as given in the summary and the report, and every file lands where
// its path says.
TEST(ExportReport, NonAsciiPathsSurviveEveryStep) {
    TempDir temp;
    const fs::path source = fs::path(TestModel("glTF/CesiumMilkTruck/CesiumMilkTruck.gltf"));
    const fs::path modelFolder = temp.Path() / fs::u8path(u8"модели 模型 🚚");
    const fs::path textures = temp.Path() / fs::u8path(u8"纹理 🎨");
    const fs::path outFolder = temp.Path() / fs::u8path(u8"выход 出力 📦");
    for (const fs::path& folder : {modelFolder, textures, outFolder}) {
        fs::create_directory(folder);
    }
    const fs::path model = modelFolder / fs::u8path(u8"грузовик-卡车.gltf");
    fs::copy_file(source, model);
    fs::copy_file(source.parent_path() / "CesiumMilkTruck.bin",
                  modelFolder / "CesiumMilkTruck.bin");
    // Found in the root by its file name: the model's own folder lacks it.
    fs::copy_file(source.parent_path() / "CesiumMilkTruck.png", textures / "CesiumMilkTruck.png");
    const fs::path output = outFolder / fs::u8path(u8"машина-汽车-🚛.obj");
    const fs::path reportFile = temp.Path() / fs::u8path(u8"отчёт-报告 📄.json");

    const ExportRun run = RunExport({"--texture-root", textures.u8string(), "--report",
                                     reportFile.u8string(), model.u8string(), output.u8string()});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_THAT(run.err, IsEmpty());
    EXPECT_THAT(run.out, HasSubstr("exported '" + model.u8string() + "' to '" + output.u8string() +
                                   "': 1 OBJ file"));
    const json report = ReadReport(reportFile);
    EXPECT_EQ(report["input"], model.u8string());
    EXPECT_EQ(report["output"], output.u8string());
    EXPECT_EQ(report["counts"]["texturesCopied"], 1);
    EXPECT_EQ(report["counts"]["texturesMissing"], 0);
    const fs::path image = outFolder / fs::u8path(u8"машина-汽车-🚛") / "CesiumMilkTruck.png";
    std::set<std::string> listed;
    for (const json& file : report["files"]) {
        listed.insert(file["path"].get<std::string>());
        EXPECT_TRUE(fs::exists(fs::u8path(file["path"].get<std::string>()))) << file["path"];
    }
    EXPECT_EQ(listed,
              (std::set<std::string>{
                  fs::absolute(output).u8string(),
                  fs::absolute(outFolder / fs::u8path(u8"машина-汽车-🚛.mtl")).u8string(),
                  fs::absolute(image.parent_path()).u8string(), fs::absolute(image).u8string()}));
    EXPECT_THAT(ReadFile(outFolder / fs::u8path(u8"машина-汽车-🚛.mtl")),
                HasSubstr(u8"map_Kd машина-汽车-🚛/CesiumMilkTruck.png\n"));
}

// A path that is no UTF-8 can't stop the report: the bytes that are none
// become U+FFFD.
TEST(ExportReport, PathsThatAreNoUtf8AreReplacedNotThrown) {
#if defined(_WIN32)
    GTEST_SKIP() << "Windows file names are UTF-16: a byte such as 0xFF is a character there";
#endif
    TempDir temp;
    const fs::path model = temp.Path() / "cube-\xFF.ply";
    fs::copy_file(TestModel("PLY/cube.ply"), model);
    const ExportRun run =
        RunExport({"--report", temp.File("report.json"), model.string(), temp.File("cube.obj")});
    ASSERT_EQ(run.status, 0) << run.err;
    const json report = ReadReport(temp.Path() / "report.json");
    EXPECT_EQ(report["input"], temp.File("cube-\xEF\xBF\xBD.ply"));
}

#if !defined(_WIN32)
// The plug-in names its files from OUTPUT as Unicode text, so an OUTPUT
// whose bytes are no UTF-8 would be written under another name (U+FFFD for
// each such byte) while the summary counted nothing: it is refused as a
// usage error before anything is written, its bytes shown escaped.
TEST(ExportReport, OutputThatIsNoUtf8IsRefusedBeforeAnythingIsWritten) {
    TempDir temp;
    fs::create_directory(temp.Path() / "d\xFF");
    const struct {
        const char* output;
        const char* shown;
    } cases[] = {
        {"caf\xE9.obj", "caf\\xE9.obj"},
        {"d\xFF/out.obj", "d\\xFF/out.obj"},
        {"cut\xC3.obj", "cut\\xC3.obj"},
        {"surrogate\xED\xA0\x80.obj", "surrogate\\xED\\xA0\\x80.obj"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        const ExportRun run = RunExport(
            {"--report", temp.File("report.json"), TestModel("PLY/cube.ply"), temp.File(c.output)});
        EXPECT_EQ(run.status, 2);
        EXPECT_THAT(run.err, HasSubstr("orvex-obj-export: OUTPUT '" + temp.File(c.shown) +
                                       "' is not valid UTF-8"));
        EXPECT_EQ(FilesBelow(temp.Path()), std::set<fs::path>{temp.Path() / "d\xFF"});
    }
}

// The report's own path is no text to the plug-in: its bytes are kept.
TEST(ExportReport, ReportPathThatIsNoUtf8IsWrittenAsGiven) {
    TempDir temp;
    const ExportRun run = RunExport(
        {"--report", temp.File("r\xE9.json"), TestModel("PLY/cube.ply"), temp.File("cube.obj")});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(ReadReport(temp.Path() / "r\xE9.json")["status"], "exported");
}
#endif

// Each way a run fails has its status, and its report's error kind says
// why; a limit passed while writing is FailureCauseTest's row, a worker that
// crashes the batch's (BatchTest).
struct FailedRun {
    const char* name;
    int status;
    const char* kind;
    const char* reportStatus;
};

void PrintTo(const FailedRun& failed, std::ostream* os) {
    *os << failed.name;
}

class FailedRunReport : public ::testing::TestWithParam<FailedRun> {};

TEST_P(FailedRunReport, GivesTheStatusAndTheReason) {
    const FailedRun& failed = GetParam();
    TempDir temp;
    std::string model = TestModel("PLY/cube.ply");
    std::string output = temp.File("cube.obj");
    const std::string name = failed.name;
#if defined(_WIN32)
    if (name == "ReadOnlyOutputFolder") {
        GTEST_SKIP() << "Windows folders have no mode bits";
    }
#endif
    std::vector<std::string> limit;
    ExportRun run;
    if (name == "UnreadableModel") {
        model = temp.File("broken.ply");
        WriteFile(model, "ply\nformat ascii 1.0\nelement vertex banana\n");
    } else if (name == "MissingModel") {
        model = temp.File("missing.ply");
    } else if (name == "UnsupportedFormat") {
        model = temp.File("notes.xyz");
        WriteFile(model, "no model format starts this way\n");
    } else if (name == "ImportPastTimeout" || name == "ImportPastMaxMemory") {
        // A reader that logs errors for ever, until it is ended.
        model = temp.File("endless.smd");
        WriteFile(model, "version 1\nnodes\n0 \"root\" -1\n");
        limit = name == "ImportPastTimeout" ? std::vector<std::string>{"--timeout", "0.1"}
                                            : std::vector<std::string>{"--max-memory", "1000"};
    } else if (name == "MissingOutputFolder") {
        output = temp.File("missing/cube.obj");
    } else if (name == "Interrupted") {
        orvex_export::InterruptSignals::Simulate(SIGINT);
    }
    std::vector<std::string> arguments = {"--report", temp.File("report.json")};
    arguments.insert(arguments.end(), limit.begin(), limit.end());
    arguments.push_back(model);
    arguments.push_back(output);
    if (name == "ReadOnlyOutputFolder") {
        fs::create_directory(temp.Path() / "read-only");
        fs::permissions(temp.Path() / "read-only", fs::perms::owner_read | fs::perms::owner_exec);
        output = temp.File("read-only/cube.obj");
        arguments.back() = output;
        FolderPermissionsEnforced enforced;
        run = RunExportInProcess(arguments);
    } else {
        run = RunExport(arguments);
    }
    orvex_export::InterruptSignals::Reset();

    EXPECT_EQ(run.status, failed.status) << run.err;
    const json report = ReadReport(temp.Path() / "report.json");
    EXPECT_EQ(report["status"], failed.reportStatus);
    EXPECT_EQ(report["exitCode"], failed.status);
    EXPECT_EQ(report["error"]["kind"], failed.kind);
    // The message is the line printed.
    EXPECT_THAT(run.err, HasSubstr(report["error"]["message"].get<std::string>()));
    EXPECT_EQ(report["counts"]["objFiles"], 0);
    EXPECT_TRUE(report["files"].empty());
    EXPECT_THAT(run.out, IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    ExportReport, FailedRunReport,
    ::testing::Values(FailedRun{"MissingModel", 1, "input", "failed"},
                      FailedRun{"UnreadableModel", 1, "input", "failed"},
                      FailedRun{"UnsupportedFormat", 1, "unsupported-format", "failed"},
                      FailedRun{"ImportPastTimeout", 1, "timeout", "failed"},
                      FailedRun{"ImportPastMaxMemory", 1, "memory-limit", "failed"},
                      FailedRun{"MissingOutputFolder", 3, "output", "failed"},
                      FailedRun{"ReadOnlyOutputFolder", 3, "output", "failed"},
                      FailedRun{"Interrupted", 130, "interrupted", "interrupted"}),
    [](const ::testing::TestParamInfo<FailedRun>& info) { return std::string(info.param.name); });

// A report that can't be written fails the run as an output would, and the
// export's files stay.
TEST(ExportReport, ReportThatCantBeWrittenIsAnOutputFailure) {
    TempDir temp;
    const std::string report = temp.File("missing/report.json");
    const ExportRun run =
        RunExport({"--report", report, TestModel("PLY/cube.ply"), temp.File("cube.obj")});
    EXPECT_EQ(run.status, 3);
    EXPECT_THAT(run.err, HasSubstr("error: cannot write the report '" + report + "'"));
    EXPECT_TRUE(fs::is_regular_file(temp.Path() / "cube.obj"));
    // No temporary file of the report is left anywhere.
    EXPECT_EQ(FilesBelow(temp.Path()),
              (std::set<fs::path>{temp.Path() / "cube.obj", temp.Path() / "cube.mtl"}));
}

// The files of an earlier export to the same OUTPUT, whatever their time
// stamps say (the same second, a clock ahead, a file system that counts in
// two seconds), are not what a run that failed while writing wrote.
TEST(ExportReport, FailedRunListsNoFilesOfAnEarlierExport) {
    TempDir temp;
    WriteTexturedModel(temp.Path());
    ExportRun run =
        RunExport({"--report", temp.File("report.json"), temp.File("c.obj"), temp.File("out.obj")});
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_EQ(ReadReport(temp.Path() / "report.json")["files"].size(), 4u);
    const auto later = fs::file_time_type::clock::now() + std::chrono::hours(1);
    for (const fs::path& file :
         {temp.Path() / "out.obj", temp.Path() / "out.mtl", temp.Path() / "out" / "tex.png"}) {
        fs::last_write_time(file, later);
    }
    {
        const FileSizeLimit limit(100);
        if (!limit.Active()) {
            GTEST_SKIP() << "this system can't limit the size of files";
        }
        // The report goes to standard output, past the limit.
        run = RunExport({"--report", "-", temp.File("c.obj"), temp.File("out.obj")});
    }
    EXPECT_EQ(run.status, 3) << run.err;
    const json report = json::parse(run.out);
    EXPECT_EQ(report["status"], "failed");
    EXPECT_EQ(report["files"], json::array());
    EXPECT_EQ(report["bytesWritten"], 0);
}

// Usage errors are 2 and write no report: the command line is what failed.
TEST(ExportReport, UsageErrorWritesNoReport) {
    TempDir temp;
    const ExportRun run = RunExport({"--report", temp.File("report.json"), "--no-such-option",
                                     TestModel("PLY/cube.ply"), temp.File("cube.obj")});
    EXPECT_EQ(run.status, 2);
    EXPECT_FALSE(fs::exists(temp.Path() / "report.json"));
}

// Data left out is a warning in any case, and under --strict status 4; data
// written as it is (NaN normals) is a warning that --strict lets pass.
struct LeftOutCase {
    const char* name;
    const char* modelFile;
    const char* modelText;
    const char* kind;
    const char* message;
    int strictStatus;
    // A second file beside the model, when it has one.
    const char* extraFile = nullptr;
    const char* extraText = nullptr;
};

void PrintTo(const LeftOutCase& leftOut, std::ostream* os) {
    *os << leftOut.name;
}

class LeftOutData : public ::testing::TestWithParam<LeftOutCase> {};

TEST_P(LeftOutData, IsWarnedOfAndFailsOnlyUnderStrict) {
    const LeftOutCase& param = GetParam();
    TempDir temp;
    const std::string model = temp.File(param.modelFile);
    WriteFile(model, param.modelText);
    if (param.extraFile != nullptr) {
        WriteFile(temp.Path() / param.extraFile, param.extraText);
    }
    const ExportRun run =
        RunExport({"--report", temp.File("report.json"), model, temp.File("out.obj")});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_THAT(run.err, HasSubstr("warning: " + model + ": " + param.message));
    const json report = ReadReport(temp.Path() / "report.json");
    ASSERT_EQ(report["warnings"].size(), 1u) << report.dump();
    const json& warning = report["warnings"][0];
    EXPECT_EQ(warning["kind"], param.kind);
    EXPECT_THAT(warning["message"].get<std::string>(), HasSubstr(param.message));
    EXPECT_EQ(warning["path"], model);
    EXPECT_EQ(warning["leftOut"], param.strictStatus == 4);

    const ExportRun strict = RunExport(
        {"--strict", "--report", temp.File("strict.json"), model, temp.File("strict.obj")});
    EXPECT_EQ(strict.status, param.strictStatus) << strict.err;
    EXPECT_EQ(ReadReport(temp.Path() / "strict.json")["exitCode"], param.strictStatus);
    EXPECT_TRUE(fs::is_regular_file(temp.Path() / "strict.obj"));
}

// A textured triangle whose material is mapped.mtl's "wood", for the maps
// that are left out.
constexpr const char* mappedModel =
    "mtllib mapped.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nusemtl wood\nf 1/1 2/1 3/1\n";

INSTANTIATE_TEST_SUITE_P(
    ExportReport, LeftOutData,
    ::testing::Values(
        LeftOutCase{
            "PlyWithVertexColours", "coloured.ply",
            "ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\nproperty float "
            "y\nproperty float z\nproperty uchar red\nproperty uchar green\nproperty "
            "uchar blue\nelement face 1\nproperty list uchar int vertex_indices\n"
            "end_header\n0 0 0 255 0 0\n1 0 0 0 255 0\n0 1 0 0 0 255\n3 0 1 2\n",
            "vertex-colors",
            "group 1: the colours of 3 vertices are left out: OBJ files hold no vertex colours", 4},
        LeftOutCase{
            "ObjWithNanNormals", "nan-normals.obj",
            "v 0 0 0\nv 1 0 0\nv 0 1 0\nvn nan nan nan\nvn 0 0 1\n"
            "f 1//1 2//2 3//1\n",
            "non-finite-normals",
            "group 'defaultobject': 2 normals have an infinite or NaN component; exported as "
            "they are",
            0},
        LeftOutCase{"MissingTexture", "textured.obj",
                    "mtllib textured.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nusemtl wood\n"
                    "f 1/1 2/1 3/1\n",
                    "missing-texture", "texture 'wood.png' of material 'wood' not found", 4,
                    "textured.mtl", "newmtl wood\nmap_Kd wood.png\n"},
        LeftOutCase{
            "BumpMap", "mapped.obj", mappedModel, "bump-map",
            "material 'wood': its bump or normal map 'bump.png' is left out: the MTL file carries "
            "ambient, diffuse and specular maps only",
            4, "mapped.mtl", "newmtl wood\nKd 1 1 1\nmap_bump -bm 0.5 bump.png\n"},
        LeftOutCase{"NormalMap", "mapped.obj", mappedModel, "bump-map",
                    "material 'wood': its bump or normal map 'normal.png' is left out: the MTL "
                    "file carries "
                    "ambient, diffuse and specular maps only",
                    4, "mapped.mtl", "newmtl wood\nKd 1 1 1\nnorm normal.png\n"},
        LeftOutCase{
            "OpacityMap", "mapped.obj", mappedModel, "opacity-map",
            "material 'wood': its opacity map 'alpha.png' is left out: the MTL file carries "
            "ambient, diffuse and specular maps only",
            4, "mapped.mtl", "newmtl wood\nKd 1 1 1\nmap_d alpha.png\n"},
        LeftOutCase{
            "EmissiveMap", "mapped.obj", mappedModel, "emissive-map",
            "material 'wood': its emissive map 'glow.png' is left out: the MTL file carries "
            "ambient, diffuse and specular maps only",
            4, "mapped.mtl", "newmtl wood\nKd 1 1 1\nmap_Ke glow.png\n"},
        LeftOutCase{
            "ShininessMap", "mapped.obj", mappedModel, "shininess-map",
            "material 'wood': its shininess map 'gloss.png' is left out: the MTL file carries "
            "ambient, diffuse and specular maps only",
            4, "mapped.mtl", "newmtl wood\nKd 1 1 1\nmap_Ns gloss.png\n"},
        LeftOutCase{"DisplacementMap", "mapped.obj", mappedModel, "displacement-map",
                    "material 'wood': its displacement map 'height.png' is left out: the MTL file "
                    "carries ambient, diffuse and specular maps only",
                    4, "mapped.mtl", "newmtl wood\nKd 1 1 1\ndisp height.png\n"},
        LeftOutCase{
            "RoughnessMap", "mapped.obj", mappedModel, "pbr-map",
            "material 'wood': its metallic, roughness, sheen, clearcoat or transmission map "
            "'rough.png' is left out: the MTL file carries ambient, diffuse and specular maps "
            "only",
            4, "mapped.mtl", "newmtl wood\nKd 1 1 1\nmap_Pr rough.png\n"}),
    [](const ::testing::TestParamInfo<LeftOutCase>& info) { return std::string(info.param.name); });

// A report over the model, a file it reads or a file the export writes
// would destroy it: the run is refused before anything is written, and the
// report goes nowhere.
struct ReportClashCase {
    const char* name;
    // Relative to the test's folder; "r.json" is made a link to linkTo when
    // that is set.
    const char* report;
    bool perPart;
    const char* reason;
    const char* linkTo = nullptr;
    // A file of an earlier export that is there before the run.
    const char* earlier = nullptr;
};

void PrintTo(const ReportClashCase& clash, std::ostream* os) {
    *os << clash.name;
}

class ReportTargetClash : public ::testing::TestWithParam<ReportClashCase> {};

TEST_P(ReportTargetClash, ReportOverTheRunsOwnFilesIsRefused) {
    const ReportClashCase& param = GetParam();
    TempDir temp;
    WriteTexturedModel(temp.Path());
    // An earlier, empty texture folder, which the export copies into.
    fs::create_directory(temp.Path() / "out");
    fs::create_directory(temp.Path() / "out_1");
    if (param.earlier != nullptr) {
        WriteFile(temp.Path() / param.earlier, "earlier");
    }
    if (param.linkTo != nullptr) {
        if (!SymlinksAvailable()) {
            GTEST_SKIP() << "no symbolic links here";
        }
        fs::create_symlink(param.linkTo, temp.Path() / param.report);
    }
    std::vector<std::string> arguments = {"--report", temp.File(param.report), temp.File("c.obj"),
                                          temp.File("out.obj")};
    if (param.perPart) {
        arguments.push_back("--per-part");
    }
    const ExportRun run = RunExport(arguments);

    EXPECT_EQ(run.status, 3) << run.err;
    EXPECT_THAT(run.err, HasSubstr("error: cannot write the report '" + temp.File(param.report) +
                                   "': " + param.reason));
    EXPECT_THAT(run.out, IsEmpty());
    EXPECT_EQ(ReadFile(temp.Path() / "c.mtl"), "newmtl m\nKd 1 0 0\nmap_Kd tex.png\n");
    EXPECT_EQ(ReadFile(temp.Path() / "tex.png"), "\x89PNG\r\n\x1a\n-the-image-");
    EXPECT_THAT(ReadFile(temp.Path() / "c.obj"), ::testing::StartsWith("mtllib c.mtl\n"));
    // Nothing was written, the report least of all.
    std::set<fs::path> left = {temp.Path() / "c.obj", temp.Path() / "c.mtl",
                               temp.Path() / "tex.png", temp.Path() / "out", temp.Path() / "out_1"};
    if (param.linkTo != nullptr) {
        left.insert(temp.Path() / param.report);
    }
    if (param.earlier != nullptr) {
        left.insert(temp.Path() / param.earlier);
        EXPECT_EQ(ReadFile(temp.Path() / param.earlier), "earlier");
    }
    EXPECT_EQ(FilesBelow(temp.Path()), left);
}

INSTANTIATE_TEST_SUITE_P(
    ExportReport, ReportTargetClash,
    ::testing::Values(
        ReportClashCase{"TheModel", "c.obj", false, "it is the model being read"},
        ReportClashCase{"ALinkToTheModel", "r.json", false, "it is the model being read", "c.obj"},
        ReportClashCase{"TheModelsMtl", "c.mtl", false, "it is a file the model reads, '"},
        ReportClashCase{"TheModelsTexture", "tex.png", false, "it is a file the model reads, '"},
        ReportClashCase{"Output", "out.obj", false, "it is OUTPUT"},
        ReportClashCase{"OutputsMtl", "out.mtl", false, "it is OUTPUT's MTL file '"},
        ReportClashCase{"ATextureCopy", "out/tex.png", false,
                        "it is in a folder the textures are copied to, '"},
        ReportClashCase{"InANumberedTextureFolder", "out_1/r.json", false,
                        "it is in a folder the textures are copied to, '"},
        ReportClashCase{"ALinkIntoTheTextureFolder", "r.json", false,
                        "it is in a folder the textures are copied to, '", "out/old.png",
                        "out/old.png"},
        ReportClashCase{"APartFile", "out_Box.obj", true, "it could be one of the part files '"}),
    [](const ::testing::TestParamInfo<ReportClashCase>& info) {
        return std::string(info.param.name);
    });

// Names that only look like the run's files take the report.
TEST(ReportTargetClash, LookAlikesTakeTheReport) {
    TempDir temp;
    WriteTexturedModel(temp.Path());
    for (const char* report : {"out_Box.obj", "out.obj.json", "outer/r.json"}) {
        SCOPED_TRACE(report);
        fs::create_directories((temp.Path() / report).parent_path());
        const ExportRun run = RunExport(
            {"--quiet", "--report", temp.File(report), temp.File("c.obj"), temp.File("out.obj")});
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(ReadReport(temp.Path() / report)["status"], "exported");
    }
}

#if !defined(_WIN32)
// A report through a link replaces the file the link leads to and leaves
// the link; a pipe or a device (what /dev/stdout is) is written in place,
// not replaced by a regular file; an earlier report keeps its permissions.
TEST(ExportReport, ReportTargetLinksPipesAndDevicesStay) {
    TempDir temp;
    fs::create_directory(temp.Path() / "real");
    WriteFile(temp.Path() / "real" / "report.json", "earlier");
    fs::permissions(temp.Path() / "real" / "report.json",
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    fs::create_symlink("real/report.json", temp.Path() / "file-link");
    fs::create_symlink("/dev/null", temp.Path() / "device-link");
    ASSERT_EQ(mkfifo(temp.File("pipe").c_str(), 0600), 0);
    fs::create_symlink("pipe", temp.Path() / "pipe-link");

    ExportRun run = RunExport({"--quiet", "--report", temp.File("file-link"),
                               TestModel("PLY/cube.ply"), temp.File("cube.obj")});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(fs::is_symlink(temp.Path() / "file-link"));
    EXPECT_EQ(ReadReport(temp.Path() / "real" / "report.json")["status"], "exported");
    EXPECT_EQ(fs::status(temp.Path() / "real" / "report.json").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

    run = RunExport({"--quiet", "--report", temp.File("device-link"), TestModel("PLY/cube.ply"),
                     temp.File("cube.obj")});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(fs::is_symlink(temp.Path() / "device-link"));
    EXPECT_TRUE(fs::is_character_file("/dev/null"));

    std::string piped;
    std::thread reader([&] { piped = ReadFile(temp.Path() / "pipe"); });
    run = RunExport({"--quiet", "--report", temp.File("pipe-link"), TestModel("PLY/cube.ply"),
                     temp.File("cube.obj")});
    // A run that left the pipe alone would leave the reader waiting for a
    // writer.
    const int unblock = open(temp.File("pipe").c_str(), O_WRONLY | O_NONBLOCK);
    if (unblock >= 0) {
        close(unblock);
    }
    reader.join();
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(fs::is_symlink(temp.Path() / "pipe-link"));
    EXPECT_TRUE(fs::is_fifo(temp.Path() / "pipe"));
    ASSERT_EQ(Lines(piped).size(), 1u) << piped;
    EXPECT_EQ(json::parse(piped)["status"], "exported");
    // No temporary file of a report is left.
    EXPECT_EQ(FilesBelow(temp.Path()),
              (std::set<fs::path>{temp.Path() / "real", temp.Path() / "real" / "report.json",
                                  temp.Path() / "file-link", temp.Path() / "device-link",
                                  temp.Path() / "pipe", temp.Path() / "pipe-link",
                                  temp.Path() / "cube.obj", temp.Path() / "cube.mtl"}));
}
#endif

// A model of many materials gets a warning for each of the first ones and
// one that counts the rest, so the warnings can't grow without bound.
TEST(ExportReport, LeftOutMapsOfManyMaterialsAreCountedPastTheFirst) {
    TempDir temp;
    std::string obj = "mtllib many.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\n";
    std::string mtl;
    for (int i = 0; i < 103; ++i) {
        obj += "usemtl m" + std::to_string(i) + "\nf 1 2 3\n";
        mtl += "newmtl m" + std::to_string(i) + "\nKd 1 1 1\nmap_Ke glow.png\n";
    }
    WriteFile(temp.Path() / "many.obj", obj);
    WriteFile(temp.Path() / "many.mtl", mtl);
    const ExportRun run = RunExport({"--quiet", "--report", temp.File("report.json"),
                                     temp.File("many.obj"), temp.File("out.obj")});
    ASSERT_EQ(run.status, 0) << run.err;
    const json report = ReadReport(temp.Path() / "report.json");
    std::vector<std::string> messages;
    for (const json& warning : report["warnings"]) {
        if (warning["kind"] == "emissive-map") {
            messages.push_back(warning["message"]);
        }
    }
    ASSERT_EQ(messages.size(), 101u);
    EXPECT_EQ(messages[99].substr(0, 18), "material 'm99': it");
    EXPECT_EQ(messages[100], "and 3 more materials with the same warning (emissive-map)");
}

#if !defined(_WIN32)
// The real program, which leaves a successful export without tearing it
// down: the report is whole first, and 4 reaches the shell.
TEST(ExportReport, StrictStatusAndReportReachTheShell) {
    TempDir temp;
    const std::string command = std::string("'") + ORVEX_OBJ_EXPORT_PROGRAM +
                                "' --strict --report '" + temp.File("report.json") + "' '" +
                                TestModel("PLY/float-color.ply") + "' '" + temp.File("out.obj") +
                                "' > /dev/null 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 4);
    const json report = ReadReport(temp.Path() / "report.json");
    EXPECT_EQ(report["exitCode"], 4);
    EXPECT_EQ(report["warnings"][0]["kind"], "vertex-colors");
}
#endif

} // namespace
} // namespace orvex_test

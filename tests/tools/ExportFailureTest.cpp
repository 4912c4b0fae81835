// How the exporter refuses and fails: one line naming the file and the
// reason, a non-zero status, and never the summary.
#include "CommandLine.h"
#include "ExportRun.h"
#include "TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace orvex_test {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::StartsWith;

struct UsageCase {
    const char* name;
    std::vector<std::string> arguments;
    const char* reason;
};

void PrintTo(const UsageCase& usage, std::ostream* os) {
    *os << usage.name;
}

class UsageErrors : public ::testing::TestWithParam<UsageCase> {};

TEST_P(UsageErrors, StatusTwoAndTheReason) {
    const ExportRun run = RunExport(GetParam().arguments);
    EXPECT_EQ(run.status, 2);
    EXPECT_THAT(run.out, IsEmpty());
    EXPECT_THAT(run.err, StartsWith(std::string("orvex-obj-export: ") + GetParam().reason));
    EXPECT_THAT(run.err, HasSubstr("--help"));
}

INSTANTIATE_TEST_SUITE_P(
    CommandLine, UsageErrors,
    ::testing::Values(
        UsageCase{"NoArguments", {}, "missing INPUT and OUTPUT.obj"},
        UsageCase{"NoOutput", {"model.gltf"}, "missing OUTPUT.obj"},
        UsageCase{"ExtraArgument", {"a.gltf", "b.obj", "c"}, "unexpected argument 'c'"},
        UsageCase{"UnknownOption", {"--flat", "a.gltf", "b.obj"}, "unknown option '--flat'"},
        UsageCase{"OutputNotObj", {"a.gltf", "b.stl"}, "OUTPUT must be a path ending in .obj"}),
    [](const ::testing::TestParamInfo<UsageCase>& info) { return std::string(info.param.name); });

TEST(CommandLine, HelpAndVersion) {
    const ExportRun help = RunExport({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_THAT(help.out, StartsWith("Usage: orvex-obj-export INPUT OUTPUT.obj"));
    const ExportRun version = RunExport({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_THAT(version.out, StartsWith("orvex-obj-export "));
}

TEST(CommandLine, DoubleDashEndsTheOptions) {
    const orvex_export::CommandLine commandLine =
        orvex_export::CommandLine::Parse({"--quiet", "--", "-model.ply", "--per-part.obj"});
    EXPECT_EQ(commandLine.input, "-model.ply");
    EXPECT_EQ(commandLine.output, "--per-part.obj");
    EXPECT_TRUE(commandLine.quiet);
    EXPECT_FALSE(commandLine.perPart);
}

// The single line a failed run prints, checked for the parts every failure
// shares.
std::string FailureLine(const ExportRun& run) {
    EXPECT_EQ(run.status, 1);
    EXPECT_THAT(run.out, IsEmpty());
    const std::vector<std::string> lines = Lines(run.err);
    EXPECT_EQ(lines.size(), 1u) << run.err;
    EXPECT_THAT(run.err, StartsWith("orvex-obj-export: error: "));
    return lines.empty() ? std::string() : lines[0];
}

TEST(ExportFailure, MissingInput) {
    TempDir temp;
    const std::string model = temp.File("missing.gltf");
    EXPECT_THAT(FailureLine(RunExport({model, temp.File("out.obj")})),
                HasSubstr("cannot read '" + model + "': no such file"));
}

TEST(ExportFailure, OutputFolderMissing) {
    TempDir temp;
    const std::string output = temp.File("missing/out.obj");
    EXPECT_THAT(FailureLine(RunExport({TestModel("PLY/cube.ply"), output})),
                HasSubstr("cannot write '" + output + "': the folder '" +
                          (temp.Path() / "missing").string() + "' does not exist"));
}

TEST(ExportFailure, OutputFolderIsAFile) {
    TempDir temp;
    WriteFile(temp.Path() / "file", "");
    const std::string output = temp.File("file/out.obj");
    EXPECT_THAT(
        FailureLine(RunExport({TestModel("PLY/cube.ply"), output})),
        HasSubstr("cannot write '" + output + "': '" + temp.File("file") + "' is not a folder"));
}

TEST(ExportFailure, OutputIsAFolder) {
    TempDir temp;
    fs::create_directory(temp.Path() / "out.obj");
    EXPECT_THAT(FailureLine(RunExport({TestModel("PLY/cube.ply"), temp.File("out.obj")})),
                HasSubstr("cannot write '" + temp.File("out.obj") + "': it is a folder"));
}

TEST(ExportFailure, OutputIsTheInputModel) {
    TempDir temp;
    const std::string model = temp.File("box.obj");
    fs::copy_file(TestModel("OBJ/box.obj"), model);
    const std::string before = ReadFile(model);
    EXPECT_THAT(FailureLine(RunExport({model, model})),
                HasSubstr("cannot write '" + model + "': it is the model being read"));
    EXPECT_EQ(ReadFile(model), before);
}

// The plug-in's own failure to open the OBJ file reaches the user as its
// exception describes it. The test runs as root in CI, where permissions
// don't stop writes, so it takes a folder that no one can create files in.
TEST(ExportFailure, OutputNotWritable) {
    if (!fs::is_directory("/proc/self")) {
        GTEST_SKIP() << "needs /proc";
    }
    const std::string output = "/proc/orvex-obj-export-test.obj";
    EXPECT_THAT(FailureLine(RunExport({TestModel("PLY/cube.ply"), output})),
                HasSubstr("'" + output + "'"));
    EXPECT_FALSE(fs::exists(output));
}

} // namespace
} // namespace orvex_test

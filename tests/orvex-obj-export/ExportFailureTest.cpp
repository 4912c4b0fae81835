// How the exporter fails: one line naming the file and the
// reason, a non-zero status, and never the summary.
#include "ExportRun.h"
#include "FileSizeLimit.h"
#include "TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <iterator>
#include <set>

namespace orvex_test {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::StartsWith;

// The single line a failed run prints, checked for the parts every failure
// shares: 1 is the status of a model that can't be read, 3 of an output that
// can't be written.
std::string FailureLine(const ExportRun& run, int status = 1) {
    EXPECT_EQ(run.status, status);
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
    EXPECT_THAT(FailureLine(RunExport({TestModel("PLY/cube.ply"), output}), 3),
                HasSubstr("cannot write '" + output + "': the folder '" +
                          (temp.Path() / "missing").string() + "' does not exist"));
}

TEST(ExportFailure, OutputFolderIsAFile) {
    TempDir temp;
    WriteFile(temp.Path() / "file", "");
    const std::string output = temp.File("file/out.obj");
    EXPECT_THAT(
        FailureLine(RunExport({TestModel("PLY/cube.ply"), output}), 3),
        HasSubstr("cannot write '" + output + "': '" + temp.File("file") + "' is not a folder"));
}

TEST(ExportFailure, OutputIsAFolder) {
    TempDir temp;
    fs::create_directory(temp.Path() / "out.obj");
    EXPECT_THAT(FailureLine(RunExport({TestModel("PLY/cube.ply"), temp.File("out.obj")}), 3),
                HasSubstr("cannot write '" + temp.File("out.obj") + "': it is a folder"));
}

TEST(ExportFailure, OutputIsTheInputModel) {
    TempDir temp;
    const std::string model = temp.File("box.obj");
    fs::copy_file(TestModel("OBJ/box.obj"), model);
    const std::string before = ReadFile(model);
    EXPECT_THAT(FailureLine(RunExport({model, model}), 3),
                HasSubstr("cannot write '" + model + "': it is the model being read"));
    EXPECT_EQ(ReadFile(model), before);
}

// The files an export writes beside OUTPUT: its MTL file, or under
// --per-part the part files and theirs. None may be the model being read.
struct OverwrittenInput {
    const char* name;
    const char* model;
    const char* output;
    bool perPart;
    const char* reason;
};

void PrintTo(const OverwrittenInput& input, std::ostream* os) {
    *os << input.name;
}

class InputAmongTheWrittenFiles : public ::testing::TestWithParam<OverwrittenInput> {};

TEST_P(InputAmongTheWrittenFiles, IsRefusedAndKept) {
    const OverwrittenInput& param = GetParam();
    TempDir temp;
    const std::string model = temp.File(param.model);
    fs::copy_file(TestModel("OBJ/box.obj"), model);
    const std::string before = ReadFile(model);
    std::vector<std::string> arguments = {model, temp.File(param.output)};
    if (param.perPart) {
        arguments.insert(arguments.begin(), "--per-part");
    }
    std::string reason = param.reason;
    reason.replace(reason.find("DIR/"), 4, temp.File(""));
    EXPECT_THAT(FailureLine(RunExport(arguments), 3),
                HasSubstr("cannot write '" + temp.File(param.output) + "'" + reason));
    EXPECT_EQ(ReadFile(model), before);
    EXPECT_EQ(std::distance(fs::directory_iterator(temp.Path()), fs::directory_iterator()), 1);
}

INSTANTIATE_TEST_SUITE_P(
    ExportFailure, InputAmongTheWrittenFiles,
    ::testing::Values(
        OverwrittenInput{"OutputsMtl", "out.mtl", "out.obj", false,
                         ": its MTL file 'DIR/out.mtl' is the model being read"},
        OverwrittenInput{"OutputsMtlWithSpacesAsUnderscores", "my_box.mtl", "my box.obj", false,
                         ": its MTL file 'DIR/my_box.mtl' is the model being read"},
        OverwrittenInput{"MtlOfAnOutputNamedWithTwoObjs", "out.obj.mtl", "out.obj.obj", false,
                         ": its MTL file 'DIR/out.obj.mtl' is the model being read"},
        OverwrittenInput{"PartFile", "out_Cube.obj", "out.obj", true,
                         " part by part: its part files 'DIR/out_<part>.obj' and their MTL "
                         "files could overwrite the model being read"},
        OverwrittenInput{"PartMtlFile", "out_Cube.mtl", "out.obj", true,
                         " part by part: its part files 'DIR/out_<part>.obj' and their MTL "
                         "files could overwrite the model being read"},
        OverwrittenInput{"PartMtlFileWithSpacesAsUnderscores", "my_box_Cube.mtl", "my box.obj",
                         true,
                         " part by part: its part files 'DIR/my_box_<part>.obj' and their MTL "
                         "files could overwrite the model being read"}),
    [](const ::testing::TestParamInfo<OverwrittenInput>& info) {
        return std::string(info.param.name);
    });

// Names that only look like the written files are exported.
TEST(InputAmongTheWrittenFiles, LookAlikesAreExported) {
    TempDir temp;
    const struct {
        const char* model;
        bool perPart;
    } cases[] = {{"out_Cube.obj", false}, {"outer.obj", true}, {"out_Cube.ply.txt", true}};
    for (const auto& c : cases) {
        fs::copy_file(TestModel("OBJ/box.obj"), temp.Path() / c.model);
        std::vector<std::string> arguments = {"--quiet", temp.File(c.model), temp.File("out.obj")};
        if (c.perPart) {
            arguments.push_back("--per-part");
        }
        const ExportRun run = RunExport(arguments);
        EXPECT_EQ(run.status, 0) << c.model << ": " << run.err;
    }
}

// assimp's OFF reader reserves memory for the header's counts before it reads
// on; counts that the file's size can't hold are refused first.
struct OffHeaderCase {
    const char* name;
    std::string content;
    std::string reason;
};

void PrintTo(const OffHeaderCase& header, std::ostream* os) {
    *os << header.name;
}

class OffHeaderCounts : public ::testing::TestWithParam<OffHeaderCase> {};

TEST_P(OffHeaderCounts, BeyondTheFileSizeAreRefused) {
    TempDir temp;
    const std::string model = temp.File("model.off");
    WriteFile(model, GetParam().content);
    const std::string bytes = std::to_string(GetParam().content.size()) + " bytes can hold";
    EXPECT_THAT(FailureLine(RunExport({model, temp.File("out.obj")})),
                HasSubstr("cannot read '" + model + "': declares " + GetParam().reason +
                          ", more than its " + bytes));
    EXPECT_FALSE(fs::exists(temp.Path() / "out.obj"));
}

const std::string triangle = "0 0 0\n1 0 0\n0 1 0\n3 0 1 2\n";

INSTANTIATE_TEST_SUITE_P(
    ExportFailure, OffHeaderCounts,
    ::testing::Values(
        OffHeaderCase{"Vertices", "OFF\n353535235358 1 0\n" + triangle, "353535235358 vertices"},
        OffHeaderCase{"Faces", "OFF\n3 4000000000 0\n" + triangle, "4000000000 faces"},
        OffHeaderCase{"CountsOnTheKeywordLine", "COFF 99999999999 1 0\n" + triangle,
                      "99999999999 vertices"},
        OffHeaderCase{"DimensionBeforeTheCounts", "nOFF\n3\n5000000000 1 0\n" + triangle,
                      "5000000000 vertices"},
        OffHeaderCase{"CommentsAndNoKeyword",
                      "# by hand\n# no keyword\n3 7000000000 0\n" + triangle, "7000000000 faces"},
        OffHeaderCase{"CountBeyond64Bits", "OFF\n3 123456789012345678901234567890 0\n" + triangle,
                      "18446744073709551615 faces"}),
    [](const ::testing::TestParamInfo<OffHeaderCase>& info) {
        return std::string(info.param.name);
    });

// Headers the check reads, with counts the file holds, pass on to assimp.
TEST(OffHeaderCounts, CountsTheFileCanHoldAreRead) {
    TempDir temp;
    for (const std::string& content :
         {"OFF\n3 1 0\n" + triangle, "nOFF\n3\n3 1 0\n" + triangle, "3 1 0\n" + triangle}) {
        WriteFile(temp.Path() / "model.off", content);
        const ExportRun run = RunExport({"--quiet", temp.File("model.off"), temp.File("out.obj")});
        EXPECT_EQ(run.status, 0) << content << run.err;
    }
}

// The plug-in's own failure to open the OBJ file reaches the user as its
// exception describes it. The folder is read-only, and permissions count for
// root too while FolderPermissionsEnforced lives.
TEST(ExportFailure, OutputNotWritable) {
#if defined(_WIN32)
    GTEST_SKIP()
        << "Windows folders have no mode bits, and the read-only attribute does not close one";
#endif
    TempDir temp;
    const fs::path folder = temp.Path() / "read-only";
    fs::create_directory(folder);
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    const std::string output = (folder / "cube.obj").string();
    ExportRun run;
    {
        FolderPermissionsEnforced enforced;
        run = RunExportInProcess({TestModel("PLY/cube.ply"), output});
    }
    const std::string line = FailureLine(run, 3);
    EXPECT_THAT(line, HasSubstr("'" + output + "'"));
    EXPECT_THAT(line, HasSubstr("Permission denied"));
}

// A write that fails half-way (the disk fills; a file-size limit stands in
// for it) is an error naming the file, keeps the earlier export, and leaves
// no MTL file and no temporary file behind.
TEST(ExportFailure, OutputDiskFull) {
    TempDir temp;
    WriteFile(temp.Path() / "cube.obj", "earlier export\n");
    ExportRun run;
    {
        const FileSizeLimit limit(100);
        if (!limit.Active()) {
            GTEST_SKIP() << "this system can't limit the size of files";
        }
        run = RunExport({TestModel("PLY/cube.ply"), temp.File("cube.obj")});
    }
    const std::string line = FailureLine(run, 3);
    EXPECT_THAT(line, HasSubstr("'" + temp.File("cube.obj") + "'"));
    EXPECT_THAT(line, HasSubstr("File too large"));
    EXPECT_EQ(ReadFile(temp.Path() / "cube.obj"), "earlier export\n");
    std::set<std::string> left;
    for (const fs::directory_entry& entry : fs::directory_iterator(temp.Path())) {
        left.insert(entry.path().filename().string());
    }
    EXPECT_EQ(left, std::set<std::string>{"cube.obj"});
}

} // namespace
} // namespace orvex_test

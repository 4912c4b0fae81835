// The exporter's --per-part runs through the table of part file names that
// press against the 255-byte limit (PartFileNameCases): each run ends, with
// status 0 or, when a part can have no name of its own, 3 and a line naming
// the path; every file written is whole and has a name of its own.

#include "ExportRun.h"
#include "OutputCheck.h"
#include "PartFileNameCases.h"
#include "TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace orvex_test;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// A glTF model of one node per part name, each with a triangle of its own.
std::string NodesModel(const std::vector<std::string>& nodeNames) {
    std::string nodes;
    std::string sceneNodes;
    std::string meshes;
    for (std::size_t i = 0; i < nodeNames.size(); ++i) {
        const std::string separator = i == 0 ? "" : ",";
        nodes +=
            separator + "{\"name\":\"" + nodeNames[i] + "\",\"mesh\":" + std::to_string(i) + "}";
        sceneNodes += separator + std::to_string(i);
        meshes += separator + "{\"name\":\"m" + std::to_string(i) +
                  "\",\"primitives\":[{\"attributes\":{\"POSITION\":0}}]}";
    }
    return "{\"asset\":{\"version\":\"2.0\"},\"scene\":0,\"scenes\":[{\"nodes\":[" + sceneNodes +
           "]}],\"nodes\":[" + nodes + "],\"meshes\":[" + meshes +
           "],\"accessors\":[{\"bufferView\":0,\"componentType\":5126,\"count\":3,"
           "\"type\":\"VEC3\",\"max\":[1,1,0],\"min\":[0,0,0]}],"
           "\"bufferViews\":[{\"buffer\":0,\"byteLength\":36}],"
           "\"buffers\":[{\"byteLength\":36,\"uri\":\"data:application/octet-stream;base64,"
           "AAAAAAAAAAAAAAAAAACAPwAAAAAAAAAAAAAAAAAAgD8AAAAA\"}]}";
}

class PerPartFileNameLimit : public ::testing::TestWithParam<PartFileNameCase> {};

TEST_P(PerPartFileNameLimit, RunEndsWithEveryFileWholeAndNamedApart) {
    const PartFileNameCase& nameCase = GetParam();
    TempDir temp;
    const fs::path model = temp.Path() / "model" / "parts.gltf";
    const fs::path out = temp.Path() / "out";
    fs::create_directories(model.parent_path());
    fs::create_directories(out);
    WriteFile(model, NodesModel(nameCase.partNames));
    const fs::path output = out / fs::u8path(nameCase.outputName);

    ExportRun run;
    {
        const HangGuard guard(nameCase.label, std::chrono::seconds(120));
        run = RunExport({"--per-part", "--quiet", model.u8string(), output.u8string()});
    }
    ASSERT_TRUE(run.status == 0 || run.status == 3) << run.status << ": " << run.err;
    std::size_t objFiles = 0;
    for (const std::string& name : FolderEntries(out)) {
        objFiles += name.size() > 4 && name.compare(name.size() - 4, 4, ".obj") == 0 ? 1 : 0;
    }
    EXPECT_THAT(PartFileNameProblems(out, objFiles), IsEmpty());
    if (run.status == 0) {
        EXPECT_EQ(objFiles, nameCase.partNames.size());
        EXPECT_THAT(run.err, IsEmpty());
    } else {
        EXPECT_THAT(run.err, HasSubstr("File name too long")) << run.err;
        EXPECT_THAT(run.err, HasSubstr(out.u8string())) << run.err;
    }
    if (nameCase.outputBytes <= 211) {
        EXPECT_EQ(run.status, 0) << run.err;
    }
}

INSTANTIATE_TEST_SUITE_P(OutputNameLengths, PerPartFileNameLimit,
                         ::testing::ValuesIn(PartFileNameCases()),
                         [](const ::testing::TestParamInfo<PartFileNameCase>& info) {
                             return info.param.label;
                         });

} // namespace

#include "CLocaleScope.h"
#include "HostText.h"
#include "TempDir.h"

#include "consumer/OBJConsumerImpl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace orvex_test;

struct FolderCase {
    const char* label;
    // Relative to the test's folder, as UTF-8.
    const char* outputPath;
    std::vector<const char*> files;
    std::vector<const char*> directories;
    // Each link is "name->target".
    std::vector<const char*> links;
    const char* expectedFolder;
};

// Every path under folder, sorted.
std::vector<fs::path> Tree(const fs::path& folder) {
    std::vector<fs::path> paths(fs::recursive_directory_iterator(folder), {});
    std::sort(paths.begin(), paths.end());
    return paths;
}

std::ostream& operator<<(std::ostream& out, const FolderCase& folderCase) {
    return out << folderCase.label;
}

class TextureFolderChoice : public ::testing::TestWithParam<FolderCase> {};

// The choice is a query: whatever is there beforehand is there, untouched,
// afterwards, and nothing is added.
TEST_P(TextureFolderChoice, TakesTheFirstNameNotHeldByANonDirectory) {
    const FolderCase& folderCase = GetParam();
    if (!folderCase.links.empty() && !SymlinksAvailable()) {
        GTEST_SKIP() << "this system can't make symbolic links";
    }
    TempDir temp;
    fs::create_directories((temp.Path() / fs::u8path(folderCase.outputPath)).parent_path());
    for (const char* directory : folderCase.directories) {
        fs::create_directories(temp.Path() / fs::u8path(directory));
        WriteFile(temp.Path() / fs::u8path(directory) / "kept.png", "kept");
    }
    for (const char* file : folderCase.files) {
        WriteFile(temp.Path() / fs::u8path(file), "a file in the way");
    }
    for (const std::string link : folderCase.links) {
        const auto arrow = link.find("->");
        fs::create_symlink(fs::u8path(link.substr(arrow + 2)),
                           temp.Path() / fs::u8path(link.substr(0, arrow)));
    }
    const auto treeBefore = Tree(temp.Path());

    Orvex::OBJConsumerOptions options;
    const Orvex::OBJConsumerImpl impl(HostText(temp.Path() / fs::u8path(folderCase.outputPath)),
                                      &options);

    EXPECT_EQ(FsPath(impl.textureFolder), temp.Path() / fs::u8path(folderCase.expectedFolder));
    EXPECT_EQ(Tree(temp.Path()), treeBefore);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextureFolderChoice,
    ::testing::Values(
        FolderCase{"Plain", "model.obj", {}, {}, {}, "model"},
        FolderCase{"ExistingDirectoryReused", "model.obj", {}, {"model"}, {}, "model"},
        FolderCase{"FileInTheWay", "model.obj", {"model"}, {}, {}, "model_1"},
        FolderCase{"NumbersNeverStack", "model.obj", {"model", "model_1"}, {}, {}, "model_2"},
        FolderCase{"NumberedDirectoryReused", "model.obj", {"model"}, {"model_1"}, {}, "model_1"},
        FolderCase{"OnlyTheLastDotCuts", "a.b.obj", {}, {}, {}, "a.b"},
        // A link would send the copies wherever it points, now or once its
        // target is made.
        FolderCase{
            "LinkToDirectoryIsPassedOver", "model.obj", {}, {"real"}, {"model->real"}, "model_1"},
        FolderCase{"DanglingLinkIsPassedOver", "model.obj", {}, {}, {"model->nowhere"}, "model_1"},
        // An output name without an extension: the folder must neither leave
        // the output's folder nor be the output path itself.
        FolderCase{
            "DotInFolderNameDoesNotCut", "my.dir/model", {}, {}, {}, "my.dir/model_textures"},
        FolderCase{"NoDotAnywhere", "model", {}, {}, {}, "model_textures"},
        FolderCase{
            "NoExtensionFileInTheWay", "model", {"model_textures"}, {}, {}, "model_textures_1"},
        FolderCase{"HiddenNameIsNoExtension", "out/.obj", {}, {}, {}, "out/.obj_textures"},
        FolderCase{"CutLeavingOnlyDots", "out/..obj", {}, {}, {}, "out/..obj_textures"},
        FolderCase{"NonAsciiNames", u8"Ærø/模型.obj", {u8"Ærø/模型"}, {}, {}, u8"Ærø/模型_1"}),
    [](const ::testing::TestParamInfo<FolderCase>& info) { return std::string(info.param.label); });

#if !defined(_WIN32)
// Outside Windows '\' is a character of the output's file name, but the
// folder's name goes into map lines, where readers would take it for a
// separator and look for "a\b/wood.png" in a folder "a".
TEST(TextureFolderName, BackslashOfTheFileNameBecomesAnUnderscore) {
    TempDir temp;
    Orvex::OBJConsumerOptions options;
    const Orvex::OBJConsumerImpl impl(HostText(temp.Path() / "a\\b.obj"), &options);
    EXPECT_EQ(FsPath(impl.textureFolder), temp.Path() / "a_b");
}
#endif

TEST(TextureFolderLocale, NonAsciiOutputPathWorksInTheCLocale) {
    TempDir temp;
    const CLocaleScope cLocale;
    WriteFile(temp.Path() / fs::u8path(u8"颜色 😀"), "in the way");

    Orvex::OBJConsumerOptions options;
    const Orvex::OBJConsumerImpl impl(HostText(temp.Path() / fs::u8path(u8"颜色 😀.obj")), &options);
    EXPECT_EQ(FsPath(impl.textureFolder), temp.Path() / fs::u8path(u8"颜色 😀_1"));
}

} // namespace

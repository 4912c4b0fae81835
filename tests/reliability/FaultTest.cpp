// Every failure an export can meet on a real file system: what it throws,
// what it leaves on disk, and that the same consumer goes on with the next
// part or run. No file system is mocked; failures are made with real folders,
// links, FIFOs, a file-size limit and permission bits. A failed OBJ or MTL
// file never takes the place of what was at its path, and leaves no
// temporary file behind.

#include "ExpectThrown.h"
#include "FailingMesh.h"
#include "FileSizeLimit.h"
#include "HostText.h"
#include "OpenFileCount.h"
#include "OutputCheck.h"
#include "TempDir.h"
#include "TestScenes.h"
#include "Unprivileged.h"

#include "OBJConsumer.h"

#include <boost/filesystem/exception.hpp>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <ostream>
#include <string>
#include <vector>

#if !defined(_WIN32)
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#if defined(__linux__)
#include <sys/sysmacros.h>
#endif
#endif

namespace {

namespace fs = std::filesystem;

constexpr const char* noPermissionBits =
    "permission bits don't bind here (root without the user nobody, or Windows)";

using namespace orvex_test;
using namespace Orvex;
using ::testing::HasSubstr;

// A triangle "Body" with the style "Oak" (diffuse texture "wood", which a test
// consumes when it needs it), and a part "Bracket" naming both; output under
// out/, images under src/. Both folders are open to every user, so that the
// unprivileged scenarios can work in them.
class ExportFault : public ::testing::Test {
protected:
    ExportFault() {
        fs::create_directories(out);
        fs::create_directories(sources);
        OpenToEveryone(temp.Path());
        OpenToEveryone(out);
        OpenToEveryone(sources);
        WriteFile(sources / "wood.png", "wood pixels");
        AddStyle(scene, "oak", L"Oak", "wood");
        AddTriangle(scene, "body", L"Body");
        AddPart(scene, "bracket", L"Bracket", "body", "oak");
        openFiles = OpenFileCount();
    }

    void MakeConsumer(const fs::path& outputPath) {
        consumer = std::make_unique<OBJConsumer>(HostText(outputPath), &options);
    }
    // Begins a run and stores the scene's styles, meshes and geometric sets.
    void Begin() {
        consumer->BeginProcess(nullptr, &scene.universe);
        scene.Store(*consumer);
    }
    ConsumptionReturnTypeEnum ConsumePart(std::size_t index) {
        return consumer->Consume(scene.parts[index].get());
    }
    // A file object whose only child is the triangle.
    MemoryFile& FileOfBody() {
        scene.file = std::make_unique<MemoryFile>("file", L"model.obj");
        scene.file->children.push_back("body");
        return *scene.file;
    }
    MemoryMaterialTexture& Texture(const char* id, const fs::path& image) {
        return scene.AddTexture(id, HostText(image));
    }
    FailingMesh& Body() { return static_cast<FailingMesh&>(*scene.meshes[0]); }

    void ExpectNoFileLeftOpen() const {
        if (openFiles >= 0) {
            EXPECT_EQ(OpenFileCount(), openFiles) << "a file was left open";
        }
    }

    TempDir temp;
    const fs::path out = temp.Path() / "out";
    const fs::path sources = temp.Path() / "src";
    OBJConsumerOptions options;
    MemoryScene scene;
    std::unique_ptr<OBJConsumer> consumer;
    int openFiles = -1;
};

// A complete OBJ file of groupCount groups, sound for an independent reader.
void ExpectWholeObj(const fs::path& path, int groupCount) {
    ASSERT_TRUE(fs::is_regular_file(path)) << path;
    EXPECT_THAT(CheckObjFile(path, true), ::testing::IsEmpty()) << path;
    const std::vector<std::string> lines = Lines(path);
    int groups = 0;
    for (const std::string& line : lines) {
        groups += line.compare(0, 2, "g ") == 0 ? 1 : 0;
    }
    EXPECT_EQ(groups, groupCount) << path;
    ASSERT_FALSE(lines.empty()) << path;
    EXPECT_EQ(lines.back(), "# " + std::to_string(groupCount) + " groups") << path;
}

TEST_F(ExportFault, MissingOutputFolderThrowsAndTheConsumerGoesOnOnceItExists) {
    const fs::path folder = out / "missing";
    MakeConsumer(folder / "model.obj");
    Begin();

    ExpectCannotWrite([&] { ConsumePart(0); }, folder / "model.obj", ENOENT);
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_THAT(TemporaryFiles(out), ::testing::IsEmpty());
    ExpectNoFileLeftOpen();

    // The failed file did not count, so the file's own meshes are written.
    fs::create_directory(folder);
    EXPECT_EQ(consumer->Consume(&FileOfBody()), ConsumptionReleasesObject);
    ExpectWholeObj(folder / "model.obj", 1);
    EXPECT_THAT(CheckMtlFile(folder / "model.mtl"), ::testing::IsEmpty());
    consumer->EndProcess();
    ExpectNoFileLeftOpen();
}

TEST_F(ExportFault, ReadOnlyOutputFolderThrowsAndTheNextRunWritesOnceItIsWritable) {
    const fs::path folder = out / "readonly";
    const bool ran = RunWithoutPrivileges([&] {
        fs::create_directory(folder);
        fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
        MakeConsumer(folder / "model.obj");
        Begin();
        ExpectCannotWrite([&] { ConsumePart(0); }, folder / "model.obj", EACCES);
        consumer->EndProcess();
        EXPECT_TRUE(fs::is_empty(folder));
        ExpectNoFileLeftOpen();

        fs::permissions(folder, fs::perms::owner_all);
        scene.Translate(*consumer);
        ExpectWholeObj(folder / "model.obj", 1);
        consumer.reset();
        ExpectNoFileLeftOpen();
    });
    if (!ran) {
        GTEST_SKIP() << noPermissionBits;
    }
}

// Under FilePerPart the run's files are one set: once one of them failed,
// the rest of the run writes none, and the next run writes its own.
TEST_F(ExportFault, ObjPathThatIsAFolderThrowsAndTheNextRunIsWritten) {
    options.SetFileSaveMode(OBJConsumerOptions::FilePerPart);
    AddTriangle(scene, "lid", L"Lid");
    AddPart(scene, "cover", L"Cover", "lid", "oak");
    const fs::path folder = out / "model_Bracket.obj";
    fs::create_directory(folder);
    WriteFile(folder / "kept", "kept");
    MakeConsumer(out / "model.obj");
    Begin();

    ExpectCannotWrite([&] { ConsumePart(0); }, folder, EISDIR);
    EXPECT_EQ(ReadFile(folder / "kept"), "kept");
    EXPECT_EQ(FolderEntries(folder), std::vector<std::string>{"kept"});
    EXPECT_FALSE(fs::exists(out / "model_Bracket.mtl"));
    ExpectNoFileLeftOpen();

    EXPECT_EQ(ConsumePart(1), ConsumptionReleasesObject);
    consumer->EndProcess();
    EXPECT_FALSE(fs::exists(out / "model_Cover.obj"));
    EXPECT_THAT(TemporaryFiles(out), ::testing::IsEmpty());

    Begin();
    EXPECT_EQ(ConsumePart(1), ConsumptionReleasesObject);
    consumer->EndProcess();
    ExpectWholeObj(out / "model_Cover.obj", 1);
    EXPECT_THAT(CheckMtlFile(out / "model_Cover.mtl"), ::testing::IsEmpty());
    ExpectNoFileLeftOpen();
}

// Ways to make the MTL path unwritable while its OBJ file can be written.
struct BlockedMtl {
    const char* name;
    // Puts the obstacle at path; runs as the user that exports.
    std::function<void(const fs::path& path)> block;
    // What the obstacle looks like afterwards, unchanged.
    std::function<void(const fs::path& path)> expectUnchanged;
    int errorNumber;
    bool needsPermissionBits;
};

class MtlFault : public ExportFault, public ::testing::WithParamInterface<BlockedMtl> {};

// A part's OBJ file and its library are committed together: when the library
// can't be written, the earlier export of the part stays whole, the new OBJ
// file never takes its place, and nothing counts.
TEST_P(MtlFault, MtlFailureAfterTheObjFileKeepsTheEarlierPairAndCountsNothing) {
    options.SetFileSaveMode(OBJConsumerOptions::FilePerPart);
    AddTriangle(scene, "lid", L"Lid");
    AddPart(scene, "cover", L"Cover", "lid", "oak");
    const fs::path obj = out / "model_Bracket.obj";
    const fs::path mtl = out / "model_Bracket.mtl";
    const auto scenario = [&] {
        WriteFile(obj, "earlier export\n");
        GetParam().block(mtl);
        MakeConsumer(out / "model.obj");
        Begin();

        ExpectCannotWrite([&] { ConsumePart(0); }, mtl, GetParam().errorNumber);
        EXPECT_EQ(ReadFile(obj), "earlier export\n");
        GetParam().expectUnchanged(mtl);
        EXPECT_THAT(TemporaryFiles(out), ::testing::IsEmpty());
        ExpectNoFileLeftOpen();

        // The run's set failed: nothing more of it is written.
        consumer->Consume(&FileOfBody());
        EXPECT_EQ(ConsumePart(1), ConsumptionReleasesObject);
        consumer->EndProcess();
        EXPECT_FALSE(fs::exists(out / "model.obj"));
        EXPECT_FALSE(fs::exists(out / "model_Cover.obj"));

        // Nothing counted, so the next run writes the file's own meshes.
        Begin();
        consumer->Consume(&FileOfBody());
        consumer->EndProcess();
        ExpectWholeObj(out / "model.obj", 1);
        Begin();
        EXPECT_EQ(ConsumePart(1), ConsumptionReleasesObject);
        consumer->EndProcess();
        ExpectWholeObj(out / "model_Cover.obj", 1);
        EXPECT_THAT(CheckMtlFile(out / "model_Cover.mtl"), ::testing::IsEmpty());
        // Oak_1: the run before took the name Oak.
        EXPECT_THAT(ReadFile(out / "model_Cover.mtl"), HasSubstr("newmtl Oak"));
        EXPECT_EQ(ReadFile(obj), "earlier export\n");
        consumer.reset();
        ExpectNoFileLeftOpen();
    };
    if (!GetParam().needsPermissionBits) {
        scenario();
    } else if (!RunWithoutPrivileges(scenario)) {
        GTEST_SKIP() << noPermissionBits;
    }
}

INSTANTIATE_TEST_SUITE_P(
    ExportFault, MtlFault,
    ::testing::Values(BlockedMtl{"Folder",
                                 [](const fs::path& path) {
                                     fs::create_directory(path);
                                     WriteFile(path / "kept", "kept");
                                 },
                                 [](const fs::path& path) {
                                     EXPECT_EQ(FolderEntries(path),
                                               std::vector<std::string>{"kept"});
                                 },
                                 EISDIR, false},
                      BlockedMtl{"ReadOnlyFile",
                                 [](const fs::path& path) {
                                     WriteFile(path, "earlier library");
                                     fs::permissions(path, fs::perms::owner_read);
                                 },
                                 [](const fs::path& path) {
                                     EXPECT_EQ(ReadFile(path), "earlier library");
                                 },
                                 EACCES, true}),
    [](const ::testing::TestParamInfo<BlockedMtl>& info) { return info.param.name; });

// The disk fills while the OBJ file is written (a file-size limit stands in
// for it): every write past the limit fails, at the latest when the file is
// flushed at its close. The earlier export at the path stays as it was.
class FullDisk : public ExportFault, public ::testing::WithParamInterface<std::uint32_t> {};

TEST_P(FullDisk, ThrowsCountsNothingKeepsTheEarlierFileAndTheConsumerGoesOn) {
    options.SetFileSaveMode(OBJConsumerOptions::FilePerPart);
    // Many vertices fill the stream's buffer, so writes fail on the way and
    // not only at the flush.
    for (std::uint32_t i = 0; i < GetParam(); ++i) {
        Body().AddVertex(i, i, i);
    }
    const fs::path obj = out / "model_Bracket.obj";
    WriteFile(obj, "earlier export\n");
    MakeConsumer(out / "model.obj");
    Begin();
    {
        const FileSizeLimit limit(100);
        if (!limit.Active()) {
            GTEST_SKIP() << "this system can't limit the size of files";
        }
        ExpectCannotWrite([&] { ConsumePart(0); }, obj, EFBIG);
    }
    EXPECT_EQ(ReadFile(obj), "earlier export\n");
    EXPECT_FALSE(fs::exists(out / "model_Bracket.mtl")) << "an MTL file for a failed OBJ file";
    EXPECT_THAT(TemporaryFiles(out), ::testing::IsEmpty());
    ExpectNoFileLeftOpen();

    // Not counted: the next run writes the file's own meshes to the output
    // path (this run's set has failed).
    consumer->Consume(&FileOfBody());
    consumer->EndProcess();
    EXPECT_FALSE(fs::exists(out / "model.obj"));
    Begin();
    consumer->Consume(&FileOfBody());
    consumer->EndProcess();
    ExpectWholeObj(out / "model.obj", 1);
    EXPECT_EQ(ReadFile(obj), "earlier export\n");
    EXPECT_THAT(TemporaryFiles(out), ::testing::IsEmpty());
    ExpectNoFileLeftOpen();
}

INSTANTIATE_TEST_SUITE_P(ExportFault, FullDisk, ::testing::Values(0u, 200000u),
                         [](const ::testing::TestParamInfo<std::uint32_t>& info) {
                             return info.param == 0 ? "SmallFile" : "LargeFile";
                         });

// Links planted at the paths an export writes (the MTL file's is a name the
// user never typed) are replaced by the files; what they point to is not
// written through.
TEST_F(ExportFault, LinksAtTheOutputPathsAreReplacedAndTheirTargetsUntouched) {
    if (!SymlinksAvailable()) {
        GTEST_SKIP() << "this system can't make symbolic links";
    }
    const fs::path victim = temp.Path() / "victim.txt";
    WriteFile(victim, "not an export");
    fs::create_symlink(victim, out / "model.obj");
    fs::create_symlink(victim, out / "model.mtl");
    fs::create_symlink("/dev/full", out / "other.mtl");
    MakeConsumer(out / "model.obj");
    scene.Translate(*consumer);

    EXPECT_EQ(ReadFile(victim), "not an export");
    EXPECT_FALSE(fs::is_symlink(out / "model.obj"));
    EXPECT_FALSE(fs::is_symlink(out / "model.mtl"));
    ExpectWholeObj(out / "model.obj", 1);
    EXPECT_THAT(CheckMtlFile(out / "model.mtl"), ::testing::IsEmpty());
    EXPECT_THAT(ReadFile(out / "model.mtl"), HasSubstr("newmtl Oak\n"));

    MakeConsumer(out / "other.obj");
    scene.Translate(*consumer);
    EXPECT_TRUE(fs::is_character_file("/dev/full"));
    EXPECT_FALSE(fs::is_symlink(out / "other.mtl"));
    EXPECT_THAT(ReadFile(out / "other.mtl"), HasSubstr("newmtl Oak\n"));
    EXPECT_THAT(TemporaryFiles(out), ::testing::IsEmpty());
}

// The file that takes an earlier export's place keeps that file's mode, as a
// file written in place would: a library kept private stays private.
TEST_F(ExportFault, ReplacedFilesKeepTheEarlierFilesPermissions) {
#if defined(_WIN32)
    GTEST_SKIP() << "Windows files have no mode bits, only a read-only attribute";
#endif
    WriteFile(out / "model.obj", "earlier export\n");
    WriteFile(out / "model.mtl", "earlier library\n");
    fs::permissions(out / "model.obj", fs::perms::owner_read | fs::perms::owner_write);
    fs::permissions(out / "model.mtl", fs::perms::owner_all | fs::perms::group_read);
    MakeConsumer(out / "model.obj");
    scene.Translate(*consumer);

    ExpectWholeObj(out / "model.obj", 1);
    EXPECT_EQ(fs::status(out / "model.obj").permissions(),
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(fs::status(out / "model.mtl").permissions(),
              fs::perms::owner_all | fs::perms::group_read);
}

// Only the permission bits are carried over: an earlier file that is
// set-user-ID, set-group-ID or sticky (anybody's doing, in a shared folder)
// does not make the export a program that runs as its owner.
TEST_F(ExportFault, SetIdAndStickyBitsOfTheEarlierFileAreNotCarriedOver) {
#if defined(_WIN32)
    GTEST_SKIP() << "Windows files have no mode bits, only a read-only attribute";
#endif
    WriteFile(out / "model.obj", "earlier export\n");
    const fs::perms special = fs::perms::set_uid | fs::perms::set_gid | fs::perms::sticky_bit;
    fs::permissions(out / "model.obj", fs::perms::all | special);
    ASSERT_EQ(fs::status(out / "model.obj").permissions() & special, special);
    MakeConsumer(out / "model.obj");
    scene.Translate(*consumer);

    ExpectWholeObj(out / "model.obj", 1);
    EXPECT_EQ(fs::status(out / "model.obj").permissions(), fs::perms::all);
}

// The temporary file has the earlier file's mode while it is written, not
// only once it takes the earlier file's place: a private export's new
// contents are never open to other users on their way.
TEST_F(ExportFault, TemporaryFileOfAPrivateFileIsPrivateWhileWritten) {
#if defined(_WIN32)
    GTEST_SKIP() << "Windows files have no mode bits, only a read-only attribute";
#endif
    WriteFile(out / "model.obj", "earlier export\n");
    fs::permissions(out / "model.obj", fs::perms::owner_read | fs::perms::owner_write);
    bool looked = false;
    Body().beforeRead = [&](std::uint64_t readsSoFar) {
        if (readsSoFar != 2 || looked) {
            return;
        }
        looked = true;
        // The library's temporary file comes first, the OBJ file's second.
        const std::vector<std::string> writing = TemporaryFiles(out);
        ASSERT_EQ(writing.size(), 2u);
        EXPECT_EQ(writing[1].rfind("model.obj.", 0), 0u) << writing[1];
        EXPECT_EQ(fs::status(out / writing[1]).permissions(),
                  fs::perms::owner_read | fs::perms::owner_write)
            << writing[1];
    };
    MakeConsumer(out / "model.obj");
    scene.Translate(*consumer);
    ASSERT_TRUE(looked);

    ExpectWholeObj(out / "model.obj", 1);
    EXPECT_EQ(fs::status(out / "model.obj").permissions(),
              fs::perms::owner_read | fs::perms::owner_write);
}

// A consumer whose host, in the middle of a group, lets a second consumer
// export another scene to the same path: each leaves a whole file of its own
// while it is the last to write, and never a mix of both.
TEST_F(ExportFault, TwoConsumersWritingOnePathInTurnsEachLeaveAWholeFile) {
    Body().AddVertex(1, 1, 0);
    MemoryScene otherScene;
    AddStyle(otherScene, "pine", L"Pine");
    // Longer than the first consumer's file, so a file written in place
    // would keep the second one's tail.
    FailingMesh& lid = AddTriangle(otherScene, "lid", L"Lid");
    for (int i = 0; i < 50; ++i) {
        lid.AddVertex(i, i, i);
    }
    AddPart(otherScene, "cover", L"Cover", "lid", "pine");
    OBJConsumer other(HostText(out / "model.obj"), &options);
    bool otherWrote = false;
    Body().beforeRead = [&](std::uint64_t readsSoFar) {
        if (readsSoFar != 2 || otherWrote) {
            return;
        }
        otherWrote = true;
        // The first consumer's OBJ file and its library are on their way
        // under names of their own.
        const std::vector<std::string> writing = TemporaryFiles(out);
        ASSERT_EQ(writing.size(), 2u);
        const char* const prefixes[] = {"model.mtl.orvex-tmp-", "model.obj.orvex-tmp-"};
        for (std::size_t i = 0; i < writing.size(); ++i) {
            const std::string prefix = prefixes[i];
            const std::string& name = writing[i];
            EXPECT_EQ(name.compare(0, prefix.size(), prefix), 0) << name;
            EXPECT_EQ(name.size(), prefix.size() + 16) << name;
            EXPECT_EQ(name.find_first_not_of("0123456789abcdef", prefix.size()), std::string::npos)
                << name;
        }
        otherScene.Translate(other);
        ExpectWholeObj(out / "model.obj", 1);
        EXPECT_THAT(ReadFile(out / "model.obj"), HasSubstr("g Lid\n"));
        EXPECT_THAT(ReadFile(out / "model.mtl"), HasSubstr("newmtl Pine\n"));
    };
    MakeConsumer(out / "model.obj");
    scene.Translate(*consumer);
    ASSERT_TRUE(otherWrote);

    Body().beforeRead = nullptr;
    TempDir cleanFolder;
    OBJConsumer clean(HostText(cleanFolder.Path() / "model.obj"), &options);
    scene.Translate(clean);
    EXPECT_EQ(ReadFile(out / "model.obj"), ReadFile(cleanFolder.Path() / "model.obj"));
    EXPECT_EQ(ReadFile(out / "model.mtl"), ReadFile(cleanFolder.Path() / "model.mtl"));
    EXPECT_THAT(TemporaryFiles(out), ::testing::IsEmpty());
}

TEST_F(ExportFault, TextureFolderRemovedAfterConstructionIsMadeAgain) {
    // An earlier export's folder, chosen for reuse, then removed.
    fs::create_directory(out / "model");
    MemoryMaterialTexture& wood = Texture("wood", sources / "wood.png");
    MakeConsumer(out / "model.obj");
    fs::remove(out / "model");

    consumer->BeginProcess(nullptr, &scene.universe);
    EXPECT_EQ(consumer->Consume(&wood), ConsumptionKeepsObject);
    EXPECT_EQ(ReadFile(out / "model" / "wood.png"), "wood pixels");
    scene.Store(*consumer);
    ConsumePart(0);
    EXPECT_THAT(ReadFile(out / "model.mtl"), HasSubstr("map_Kd model/wood.png\n"));
    consumer->EndProcess();
}

// Entries put at the texture folder's name after the consumer chose it.
struct FolderObstacle {
    const char* name;
    // Puts the obstacle at path; victim is an empty folder elsewhere.
    std::function<void(const fs::path& path, const fs::path& victim)> make;
    // What the obstacle and the victim look like afterwards, unchanged.
    std::function<void(const fs::path& path, const fs::path& victim)> expectUnchanged;
};

std::ostream& operator<<(std::ostream& out, const FolderObstacle& obstacle) {
    return out << obstacle.name;
}

class TextureFolderObstacle : public ExportFault,
                              public ::testing::WithParamInterface<FolderObstacle> {};

// A link to a folder counts as no folder: the copies would go wherever it
// points (the folder of somebody's keys).
TEST_P(TextureFolderObstacle, ThrowsRegistersNothingAndWritesNothingThrough) {
    if (GetParam().name == std::string("LinkToAFolder") && !SymlinksAvailable()) {
        GTEST_SKIP() << "this system can't make symbolic links";
    }
    const fs::path victim = temp.Path() / "victim";
    fs::create_directory(victim);
    fs::create_directory(out / "model");
    MemoryMaterialTexture& wood = Texture("wood", sources / "wood.png");
    MakeConsumer(out / "model.obj");
    fs::remove(out / "model");
    GetParam().make(out / "model", victim);
    consumer->BeginProcess(nullptr, &scene.universe);

    const auto error =
        Thrown<boost::filesystem::filesystem_error>([&] { consumer->Consume(&wood); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), boost::system::errc::file_exists) << error->what();
    EXPECT_EQ(error->path1().string(), (out / "model").string()) << error->what();
    GetParam().expectUnchanged(out / "model", victim);
    EXPECT_TRUE(fs::is_empty(victim));
    ExpectNoFileLeftOpen();

    // Not registered: the part is written without a map line.
    consumer->Consume(scene.styles[0].get());
    consumer->Consume(scene.meshes[0].get());
    ConsumePart(0);
    ExpectWholeObj(out / "model.obj", 1);
    EXPECT_THAT(ReadFile(out / "model.mtl"), ::testing::Not(HasSubstr("map_Kd")));

    // With the obstacle gone, the texture is copied and the next part shows it.
    fs::remove(out / "model");
    EXPECT_EQ(consumer->Consume(&wood), ConsumptionKeepsObject);
    ConsumePart(0);
    EXPECT_THAT(ReadFile(out / "model.mtl"), HasSubstr("map_Kd model/wood.png\n"));
    EXPECT_TRUE(fs::is_empty(victim));
    consumer->EndProcess();
    ExpectNoFileLeftOpen();
}

INSTANTIATE_TEST_SUITE_P(
    ExportFault, TextureFolderObstacle,
    ::testing::Values(FolderObstacle{"File",
                                     [](const fs::path& path, const fs::path&) {
                                         WriteFile(path, "not a folder");
                                     },
                                     [](const fs::path& path, const fs::path&) {
                                         EXPECT_EQ(ReadFile(path), "not a folder");
                                     }},
                      FolderObstacle{"LinkToAFolder",
                                     [](const fs::path& path, const fs::path& victim) {
                                         fs::create_directory_symlink(victim, path);
                                     },
                                     [](const fs::path& path, const fs::path& victim) {
                                         ASSERT_TRUE(fs::is_symlink(path));
                                         EXPECT_EQ(fs::read_symlink(path), victim);
                                     }}),
    [](const ::testing::TestParamInfo<FolderObstacle>& info) { return info.param.name; });

// A link at the texture folder's name when the consumer is made is passed
// over like a file: the copies go into the next folder of the sequence, and
// the folder the link points to gets none.
TEST_F(ExportFault, TextureFolderLinkIsPassedOverAndItsTargetGetsNoCopy) {
    if (!SymlinksAvailable()) {
        GTEST_SKIP() << "this system can't make symbolic links";
    }
    const fs::path victim = temp.Path() / "victim";
    fs::create_directory(victim);
    fs::create_directory_symlink(victim, out / "model");
    Texture("wood", sources / "wood.png");
    MakeConsumer(out / "model.obj");
    scene.Translate(*consumer);

    EXPECT_TRUE(fs::is_empty(victim));
    EXPECT_TRUE(fs::is_symlink(out / "model"));
    EXPECT_EQ(ReadFile(out / "model_1" / "wood.png"), "wood pixels");
    EXPECT_THAT(ReadFile(out / "model.mtl"), HasSubstr("map_Kd model_1/wood.png\n"));
}

#if !defined(_WIN32)
// Entries at the path that are no regular file, and none of the plug-in's
// making. Windows has neither FIFOs nor device nodes in folders.
struct SpecialEntry {
    const char* name;
    // Makes the entry at path; false when this system or user can't.
    std::function<bool(const fs::path& path)> make;
    std::function<bool(const fs::path& path)> isIt;
};

const SpecialEntry fifo{"Fifo",
                        [](const fs::path& path) { return mkfifo(path.c_str(), 0666) == 0; },
                        [](const fs::path& path) { return fs::is_fifo(path); }};
// A node of the null device: harmless should it be written after all.
const SpecialEntry device{
    "Device",
    [](const fs::path& path) { return mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0; },
    [](const fs::path& path) { return fs::is_character_file(path); }};

// A socket's entry stays in the folder after its socket is closed. It is
// bound under a short name in the system's temporary folder (a socket's path
// is at most about a hundred bytes long) and moved into place.
bool MakeSocketEntry(const fs::path& path) {
    const fs::path shortPath =
        fs::temp_directory_path() / ("orvex-socket-" + std::to_string(getpid()));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (shortPath.native().size() >= sizeof(address.sun_path)) {
        return false;
    }
    shortPath.native().copy(address.sun_path, shortPath.native().size());
    const int socketFd = socket(AF_UNIX, SOCK_STREAM, 0);
    if (socketFd < 0) {
        return false;
    }
    const bool bound =
        bind(socketFd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    close(socketFd);
    std::error_code error;
    if (bound) {
        fs::rename(shortPath, path, error);
        if (error) {
            fs::remove(shortPath, error);
            return false;
        }
    }
    return bound;
}

const SpecialEntry socketEntry{"Socket", MakeSocketEntry,
                               [](const fs::path& path) { return fs::is_socket(path); }};

struct DerivedNameCase {
    const char* name;
    OBJConsumerOptions::OutputType mode;
    // Where the entry is put, and the OBJ file the part would be written to.
    const char* entry;
    const char* obj;
    const SpecialEntry* special;
};

std::ostream& operator<<(std::ostream& out, const DerivedNameCase& derived) {
    return out << derived.name;
}

class SpecialFileAtADerivedName : public ExportFault,
                                  public ::testing::WithParamInterface<DerivedNameCase> {};

// The MTL library's name and a part's file names are made up by the plug-in,
// so a FIFO or device there was put by someone else: it is refused before it
// is opened (a FIFO would block the export until somebody read it, a device
// would be written over), and the earlier export is not touched.
TEST_P(SpecialFileAtADerivedName, IsRefusedWithoutBeingOpened) {
    const DerivedNameCase& derived = GetParam();
    options.SetFileSaveMode(derived.mode);
    const fs::path entry = out / derived.entry;
    if (!derived.special->make(entry)) {
        GTEST_SKIP() << "can't make a " << derived.special->name << " here";
    }
    const fs::path obj = out / derived.obj;
    if (obj != entry) {
        WriteFile(obj, "earlier export\n");
    }
    MakeConsumer(out / "model.obj");
    Begin();

    auto consumed = std::async(std::launch::async, [&] {
        ExpectCannotWrite([&] { ConsumePart(0); }, entry, "it is not a regular file");
    });
    int reader = -1;
    if (consumed.wait_for(std::chrono::seconds(10)) == std::future_status::timeout) {
        // The writer waits for a reader of the FIFO: this one releases it,
        // and stays open until the writer is done.
        ADD_FAILURE() << "the consumer is waiting on " << entry;
        reader = open(entry.c_str(), O_RDONLY | O_NONBLOCK);
    }
    consumed.get();
    if (reader >= 0) {
        close(reader);
    }
    EXPECT_TRUE(derived.special->isIt(entry)) << entry;
    if (obj != entry) {
        EXPECT_EQ(ReadFile(obj), "earlier export\n");
    }
    EXPECT_THAT(TemporaryFiles(out), ::testing::IsEmpty());
    ExpectNoFileLeftOpen();
}

INSTANTIATE_TEST_SUITE_P(
    ExportFault, SpecialFileAtADerivedName,
    ::testing::Values(DerivedNameCase{"FifoAtTheMtl", OBJConsumerOptions::SingleFile, "model.mtl",
                                      "model.obj", &fifo},
                      DerivedNameCase{"DeviceAtTheMtl", OBJConsumerOptions::SingleFile, "model.mtl",
                                      "model.obj", &device},
                      DerivedNameCase{"FifoAtAPartsObj", OBJConsumerOptions::FilePerPart,
                                      "model_Bracket.obj", "model_Bracket.obj", &fifo},
                      DerivedNameCase{"DeviceAtAPartsObj", OBJConsumerOptions::FilePerPart,
                                      "model_Bracket.obj", "model_Bracket.obj", &device},
                      DerivedNameCase{"FifoAtAPartsMtl", OBJConsumerOptions::FilePerPart,
                                      "model_Bracket.mtl", "model_Bracket.obj", &fifo},
                      DerivedNameCase{"SocketAtTheMtl", OBJConsumerOptions::SingleFile, "model.mtl",
                                      "model.obj", &socketEntry}),
    [](const ::testing::TestParamInfo<DerivedNameCase>& info) { return info.param.name; });

// The path the user gave may be a FIFO on purpose, another program reading
// the export as it is written: it is written in place, and its library
// beside it as a file.
TEST_F(ExportFault, FifoAtTheOutputPathIsWrittenInPlace) {
    const fs::path obj = out / "model.obj";
    ASSERT_EQ(mkfifo(obj.c_str(), 0666), 0);
    auto read = std::async(std::launch::async, [&] { return ReadFile(obj); });
    MakeConsumer(obj);
    EXPECT_NO_THROW(scene.Translate(*consumer));
    consumer.reset();

    if (read.wait_for(std::chrono::seconds(10)) == std::future_status::timeout) {
        // Nothing opened the FIFO for writing: this writer ends the read.
        ADD_FAILURE() << "the export never wrote into " << obj;
        close(open(obj.c_str(), O_WRONLY | O_NONBLOCK));
    }
    const std::string written = read.get();
    EXPECT_EQ(written.rfind("# WaveFront *.obj file", 0), 0u) << written;
    EXPECT_THAT(written, HasSubstr("mtllib model.mtl\n"));
    EXPECT_THAT(written, ::testing::EndsWith("# 1 groups\n"));
    EXPECT_TRUE(fs::is_fifo(obj));
    EXPECT_THAT(CheckMtlFile(out / "model.mtl"), ::testing::IsEmpty());
    EXPECT_THAT(ReadFile(out / "model.mtl"), HasSubstr("newmtl Oak\n"));
    EXPECT_THAT(TemporaryFiles(out), ::testing::IsEmpty());
}

// /dev/stdout is a link to the process's output: a link the user gave that
// leads to a device is written through and stays, where replacing it would
// take the name from every other program. A link to a regular file is
// replaced, as above.
TEST_F(ExportFault, LinkToADeviceAtTheOutputPathIsWrittenThrough) {
    if (!SymlinksAvailable()) {
        GTEST_SKIP() << "this system can't make symbolic links";
    }
    const fs::path obj = out / "model.obj";
    fs::create_symlink("/dev/null", obj);
    MakeConsumer(obj);
    EXPECT_NO_THROW(scene.Translate(*consumer));
    consumer.reset();

    EXPECT_TRUE(fs::is_symlink(obj));
    EXPECT_EQ(fs::read_symlink(obj), "/dev/null");
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
    EXPECT_THAT(ReadFile(out / "model.mtl"), HasSubstr("newmtl Oak\n"));
    EXPECT_THAT(TemporaryFiles(out), ::testing::IsEmpty());
}
#endif

TEST_F(ExportFault, UnreadableImageThrowsAndLeavesNoCopy) {
    const fs::path image = sources / "locked.png";
    const bool ran = RunWithoutPrivileges([&] {
        WriteFile(image, "locked pixels");
        fs::permissions(image, fs::perms::none);
        MemoryMaterialTexture& locked = Texture("locked", image);
        MakeConsumer(out / "model.obj");
        consumer->BeginProcess(nullptr, &scene.universe);

        const auto error =
            Thrown<boost::filesystem::filesystem_error>([&] { consumer->Consume(&locked); });
        ASSERT_TRUE(error);
        EXPECT_EQ(error->code(), boost::system::errc::permission_denied) << error->what();
        EXPECT_EQ(error->path1().string(), image.string()) << error->what();
        EXPECT_THAT(FolderEntries(out / "model"), ::testing::IsEmpty())
            << "a partial copy was left";
        ExpectNoFileLeftOpen();

        fs::permissions(image, fs::perms::owner_read | fs::perms::owner_write);
        EXPECT_EQ(consumer->Consume(&locked), ConsumptionKeepsObject);
        EXPECT_EQ(ReadFile(out / "model" / "locked.png"), "locked pixels");
        consumer.reset();
        ExpectNoFileLeftOpen();
    });
    if (!ran) {
        GTEST_SKIP() << noPermissionBits;
    }
}

// Entries that stand where an image should be but are no regular file.
struct NoImage {
    const char* name;
    std::function<void(const fs::path& path)> make;
};

class ImagePathFault : public ExportFault, public ::testing::WithParamInterface<NoImage> {};

TEST_P(ImagePathFault, IsPassedOverWithoutTouchingTheFileSystem) {
    if (GetParam().name == std::string("DanglingLink") && !SymlinksAvailable()) {
        GTEST_SKIP() << "this system can't make symbolic links";
    }
    const fs::path image = sources / "image.png";
    GetParam().make(image);
    MemoryMaterialTexture& odd = Texture("odd", image);
    MemoryMaterialTexture& wood = Texture("wood", sources / "wood.png");
    MakeConsumer(out / "model.obj");
    consumer->BeginProcess(nullptr, &scene.universe);

    // Opening a FIFO for reading would wait for a writer for ever; the
    // watchdog plays the writer, so such a fault fails instead of hanging.
    auto consumed = std::async(std::launch::async, [&] { return consumer->Consume(&odd); });
    if (consumed.wait_for(std::chrono::seconds(10)) == std::future_status::timeout) {
        ADD_FAILURE() << "the consumer is waiting on " << image;
#if !defined(_WIN32)
        const int writer = open(image.c_str(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0) {
            close(writer);
        }
#endif
    }
    EXPECT_EQ(consumed.get(), ConsumptionReleasesObject);
    EXPECT_FALSE(fs::exists(out / "model")) << "a texture folder for no image";
    ExpectNoFileLeftOpen();

    EXPECT_EQ(consumer->Consume(&wood), ConsumptionKeepsObject);
    EXPECT_EQ(FolderEntries(out / "model"), std::vector<std::string>{"wood.png"});
    consumer->EndProcess();
}

// Windows has no FIFOs.
const NoImage noImages[] = {
    NoImage{"Folder", [](const fs::path& path) { fs::create_directory(path); }},
#if !defined(_WIN32)
    NoImage{"Fifo", [](const fs::path& path) { ASSERT_EQ(mkfifo(path.c_str(), 0644), 0); }},
#endif
    NoImage{
        "DanglingLink",
        [](const fs::path& path) { fs::create_symlink(path.parent_path() / "gone.png", path); }},
};

INSTANTIATE_TEST_SUITE_P(ExportFault, ImagePathFault, ::testing::ValuesIn(noImages),
                         [](const ::testing::TestParamInfo<NoImage>& info) {
                             return info.param.name;
                         });

TEST_F(ExportFault, HostExceptionInTheMiddleOfAGroupPassesThroughAndTheConsumerGoesOn) {
    Body().AddVertex(1, 1, 0);
    // Vertex(0) and Vertex(1) are read, Vertex(2) throws.
    Body().readsBeforeFailure = 2;
    WriteFile(out / "model.obj", "earlier export\n");
    MakeConsumer(out / "model.obj");
    Begin();

    const auto error = Thrown<Orvex::Exception>([&] { ConsumePart(0); });
    ASSERT_TRUE(error);
    EXPECT_STREQ(error->what(), HostReadError("mesh data can't be read").what());
    EXPECT_EQ(error->Reporter(), ComponentRoleFramework);
    EXPECT_FALSE(fs::exists(out / "model.mtl"));
    EXPECT_EQ(ReadFile(out / "model.obj"), "earlier export\n");
    EXPECT_THAT(TemporaryFiles(out), ::testing::IsEmpty());
    ExpectNoFileLeftOpen();

    // The failed file did not count, so the file's own meshes are written,
    // numbered from 1 and with their material switched on again.
    Body().readsBeforeFailure = FailingMesh::neverFails;
    consumer->Consume(&FileOfBody());
    ExpectWholeObj(out / "model.obj", 1);
    const std::string written = ReadFile(out / "model.obj");
    EXPECT_THAT(written, HasSubstr("usemtl Oak\nf 1/1/1 2/2/1 3/3/1\n"));
    EXPECT_THAT(CheckMtlFile(out / "model.mtl"), ::testing::IsEmpty());
    consumer->EndProcess();
    ExpectNoFileLeftOpen();
}

} // namespace

// A FilePerPart re-export over an earlier one: the run's part files replace
// the earlier set together when the run ends, or not at all. However the run
// goes wrong (a part that fails, a consumer dropped in the middle, a host
// error on its way as the run is ended), the earlier set stays byte for
// byte, with no temporary file beside it.

#include "ExpectThrown.h"
#include "FileSizeLimit.h"
#include "HostText.h"
#include "OpenFileCount.h"
#include "OutputCheck.h"
#include "TempDir.h"
#include "TestScenes.h"

#include "OBJConsumer.h"

#include "FileException.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace orvex_test;
using namespace Orvex;
using ::testing::IsEmpty;

using Contents = std::map<std::string, std::string>;

const wchar_t* const partNames[] = {L"A", L"B", L"C", L"D"};

// Four parts of one triangle each, with a style: four OBJ files and four
// MTL libraries. Each mesh is named after its export, so the earlier set and
// the new one differ in every file.
void AddParts(MemoryScene& scene, const std::wstring& meshName) {
    AddStyle(scene, "oak", L"Oak");
    for (int i = 0; i < 4; ++i) {
        const std::string id = std::to_string(i);
        AddTriangle(scene, ("mesh" + id).c_str(), (meshName + partNames[i]).c_str());
        AddPart(scene, ("part" + id).c_str(), partNames[i], ("mesh" + id).c_str(), "oak");
    }
}

// Every regular file in folder with its bytes.
Contents FolderContents(const fs::path& folder) {
    Contents contents;
    for (const std::string& name : FolderEntries(folder)) {
        const fs::path path = folder / fs::u8path(name);
        if (fs::is_regular_file(fs::symlink_status(path))) {
            contents[name] = ReadFile(path);
        }
    }
    return contents;
}

// Ends the run when it goes out of scope, as a host that ends its runs
// however they end does: while an exception passes too.
class RunEnder {
public:
    explicit RunEnder(OBJConsumer& consumer) : consumer_(consumer) {}
    RunEnder(const RunEnder&) = delete;
    RunEnder& operator=(const RunEnder&) = delete;
    ~RunEnder() { consumer_.EndProcess(); }

private:
    OBJConsumer& consumer_;
};

// Public: the table of abandoned runs below works through it.
class PartSetCommit : public ::testing::Test {
public:
    PartSetCommit() {
        fs::create_directories(out);
        fs::create_directories(expected);
        options.SetFileSaveMode(OBJConsumerOptions::FilePerPart);
        MemoryScene earlierScene;
        AddParts(earlierScene, L"Earlier");
        {
            OBJConsumer earlierExport(HostText(out / "model.obj"), &options);
            earlierScene.Translate(earlierExport);
        }
        earlier = FolderContents(out);
        AddParts(scene, L"New");
        // The new set as an export with nothing in its way writes it, from
        // a scene of its own: the test's meshes count their reads.
        {
            MemoryScene referenceScene;
            AddParts(referenceScene, L"New");
            OBJConsumer reference(HostText(expected / "model.obj"), &options);
            referenceScene.Translate(reference);
        }
        newSet = FolderContents(expected);
        consumer = std::make_unique<OBJConsumer>(HostText(out / "model.obj"), &options);
        openFiles = OpenFileCount();
    }

    void Begin() {
        consumer->BeginProcess(nullptr, &scene.universe);
        scene.Store(*consumer);
    }

    void ConsumePart(std::size_t i) { consumer->Consume(scene.parts[i].get()); }

    void ExpectEarlierSetWhole() {
        EXPECT_EQ(FolderContents(out), earlier);
        EXPECT_THAT(TemporaryFiles(out), IsEmpty());
        if (openFiles >= 0) {
            EXPECT_EQ(OpenFileCount(), openFiles) << "a file was left open";
        }
    }

    TempDir temp;
    const fs::path out = temp.Path() / "out";
    const fs::path expected = temp.Path() / "expected";
    OBJConsumerOptions options;
    MemoryScene scene;
    Contents earlier;
    Contents newSet;
    std::unique_ptr<OBJConsumer> consumer;
    int openFiles = -1;
};

// Before the run ends the earlier set is in place and the new files wait
// beside it closed, holding no file open; EndProcess puts the whole new set
// in place, as an export with nothing in its way writes it.
TEST_F(PartSetCommit, NewSetTakesItsPlaceWhenTheRunEnds) {
    ASSERT_EQ(earlier.size(), 8u);
    ASSERT_NE(earlier, newSet);
    Begin();
    for (std::size_t i = 0; i < scene.parts.size(); ++i) {
        ConsumePart(i);
    }
    EXPECT_EQ(FolderContents(out).size(), earlier.size() + 8) << "the new files, waiting";
    for (const auto& [name, content] : earlier) {
        EXPECT_EQ(ReadFile(out / fs::u8path(name)), content) << name;
    }
    if (openFiles >= 0) {
        EXPECT_EQ(OpenFileCount(), openFiles) << "a waiting file is held open";
    }
    consumer->EndProcess();
    EXPECT_EQ(FolderContents(out), newSet);
    EXPECT_THAT(CheckOutputFolder(out, true), IsEmpty());
}

// Ways a re-export ends without its set: the earlier set stays whole and
// nothing of the new one is left.
struct AbandonedRun {
    const char* name;
    std::function<void(PartSetCommit& test)> run;
};

class PartSetAbandoned : public PartSetCommit,
                         public ::testing::WithParamInterface<AbandonedRun> {};

TEST_P(PartSetAbandoned, LeavesTheEarlierSetByteForByte) {
#if defined(_WIN32)
    // The plug-in DLL links its own C++ runtime, whose count of exceptions
    // in flight doesn't see the host's.
    if (std::string(GetParam().name) == "EndedWhileAHostErrorPasses") {
        GTEST_SKIP() << "the DLL's runtime can't see the host's exceptions on Windows";
    }
#endif
    GetParam().run(*this);
    consumer.reset();
    ExpectEarlierSetWhole();
}

INSTANTIATE_TEST_SUITE_P(
    PartSetCommit, PartSetAbandoned,
    ::testing::Values(
        // A host read fails in the third part's group; the host goes on with
        // the fourth and ends the run.
        AbandonedRun{"ThirdPartsHostFails",
                     [](PartSetCommit& test) {
                         static_cast<FailingMesh&>(*test.scene.meshes[2]).readsBeforeFailure = 1;
                         test.Begin();
                         test.ConsumePart(0);
                         test.ConsumePart(1);
                         EXPECT_TRUE(Thrown<Exception>([&] { test.ConsumePart(2); }));
                         test.ConsumePart(3);
                         test.consumer->EndProcess();
                     }},
        // The third part's file can't grow as it must (as on a full disk).
        AbandonedRun{"ThirdPartsFileCannotBeWritten",
                     [](PartSetCommit& test) {
                         test.Begin();
                         test.ConsumePart(0);
                         test.ConsumePart(1);
                         {
                             const FileSizeLimit limit(20);
                             if (!limit.Active()) {
                                 GTEST_SKIP() << "this system can't limit the size of files";
                             }
                             ExpectCannotWrite([&] { test.ConsumePart(2); },
                                               test.out / "model_C.obj", EFBIG);
                         }
                         test.ConsumePart(3);
                         test.consumer->EndProcess();
                     }},
        // Destroyed after three parts, with no EndProcess.
        AbandonedRun{"DestroyedInTheMiddle",
                     [](PartSetCommit& test) {
                         test.Begin();
                         test.ConsumePart(0);
                         test.ConsumePart(1);
                         test.ConsumePart(2);
                     }},
        // The host's own error between two parts (an interrupt, a failed
        // read) passes the destructor that ends the run.
        AbandonedRun{"EndedWhileAHostErrorPasses",
                     [](PartSetCommit& test) {
                         EXPECT_THROW(
                             {
                                 test.Begin();
                                 const RunEnder ender(*test.consumer);
                                 test.ConsumePart(0);
                                 test.ConsumePart(1);
                                 throw std::runtime_error("interrupted");
                             },
                             std::runtime_error);
                     }},
        // A run begun again before it ended: the new run holds nothing.
        AbandonedRun{"BegunAgainBeforeItEnded",
                     [](PartSetCommit& test) {
                         test.Begin();
                         test.ConsumePart(0);
                         test.ConsumePart(1);
                         test.Begin();
                         test.consumer->EndProcess();
                     }}),
    [](const ::testing::TestParamInfo<AbandonedRun>& info) { return info.param.name; });

// A run that failed leaves the consumer able to export: the next run puts
// its set in place. A consumer's part names stay taken for its whole life,
// so the parts the failed run got to (A, B and C) are named apart, and D,
// which it never reached, takes its earlier name.
TEST_F(PartSetCommit, RunAfterAFailedRunPutsItsSetInPlace) {
    static_cast<FailingMesh&>(*scene.meshes[2]).readsBeforeFailure = 1;
    EXPECT_THROW(scene.Translate(*consumer), Exception);
    ExpectEarlierSetWhole();
    static_cast<FailingMesh&>(*scene.meshes[2]).readsBeforeFailure = FailingMesh::neverFails;
    scene.Translate(*consumer);
    const Contents after = FolderContents(out);
    EXPECT_EQ(after.size(), earlier.size() + 6);
    for (const char* name : {"model_A_1.obj", "model_B_1.obj", "model_C_1.obj"}) {
        EXPECT_EQ(after.count(name), 1u) << name;
    }
    EXPECT_NE(after.at("model_D.obj").find("\ng NewD\n"), std::string::npos);
    EXPECT_THAT(CheckOutputFolder(out, true), IsEmpty());
    EXPECT_THAT(TemporaryFiles(out), IsEmpty());
}

// A target that can't be replaced by the time of the renames (a folder made
// at a part's name during the run): EndProcess throws for it, the pairs
// renamed before it are new, its library too, the rest earlier, and no
// temporary file stays.
TEST_F(PartSetCommit, RenameThatFailsThrowsFromEndProcess) {
    Begin();
    for (std::size_t i = 0; i < scene.parts.size(); ++i) {
        ConsumePart(i);
    }
    fs::remove(out / "model_C.obj");
    fs::create_directory(out / "model_C.obj");
    EXPECT_TRUE(Thrown<FileException>([&] { consumer->EndProcess(); }));
    Contents after = FolderContents(out);
    for (const char* name :
         {"model_A.obj", "model_A.mtl", "model_B.obj", "model_B.mtl", "model_C.mtl"}) {
        EXPECT_EQ(after[name], newSet[name]) << name;
    }
    for (const char* name : {"model_D.obj", "model_D.mtl"}) {
        EXPECT_EQ(after[name], earlier[name]) << name;
    }
    EXPECT_TRUE(fs::is_directory(out / "model_C.obj"));
    EXPECT_THAT(TemporaryFiles(out), IsEmpty());
    // The run is over: another ends nothing and throws nothing.
    consumer->EndProcess();
}

} // namespace

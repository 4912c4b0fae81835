// A host may destroy its consumer at any point: in the middle of a run, right
// after a failed write, with a run begun twice. Everything the consumer holds
// must go with it (LeakSanitizer checks that in the sanitizer build), no file
// may stay open, and what was written stays whole.

#include "ExpectThrown.h"
#include "FailingMesh.h"
#include "HostText.h"
#include "OpenFileCount.h"
#include "OutputCheck.h"
#include "TempDir.h"
#include "TestScenes.h"

#include "OBJConsumer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace {

namespace fs = std::filesystem;
using namespace orvex_test;
using namespace Orvex;
using ::testing::IsEmpty;

// A textured style, a mesh in a geometric set and a part naming the set,
// written per part into out/.
class ConsumerLifetime : public ::testing::Test {
protected:
    ConsumerLifetime() {
        fs::create_directories(out);
        WriteFile(temp.Path() / "wood.png", "wood pixels");
        scene.AddTexture("wood", HostText(temp.Path() / "wood.png"));
        AddStyle(scene, "oak", L"Oak", "wood");
        AddTriangle(scene, "body", L"Body");
        scene.AddGeometricSet("set", L"Set").children.push_back("body");
        AddPart(scene, "bracket", L"Bracket", "set", "oak");
        options.SetFileSaveMode(OBJConsumerOptions::FilePerPart);
        consumer = std::make_unique<OBJConsumer>(HostText(out / "model.obj"), &options);
        openFiles = OpenFileCount();
    }

    void Begin() {
        consumer->BeginProcess(nullptr, &scene.universe);
        scene.Store(*consumer);
    }

    // Destroys the consumer and checks what it leaves.
    void Destroy() {
        consumer.reset();
        if (openFiles >= 0) {
            EXPECT_EQ(OpenFileCount(), openFiles) << "a file was left open";
        }
        EXPECT_THAT(CheckOutputFolder(out, true), IsEmpty());
    }

    TempDir temp;
    const fs::path out = temp.Path() / "out";
    OBJConsumerOptions options;
    MemoryScene scene;
    std::unique_ptr<OBJConsumer> consumer;
    int openFiles = -1;
};

// The part's files wait for the run's end, which never comes: they go with
// the consumer. The image was copied in as it came, and stays.
TEST_F(ConsumerLifetime, DestroyedInTheMiddleOfARun) {
    Begin();
    consumer->Consume(scene.parts[0].get());
    Destroy();
    EXPECT_THAT(FolderEntries(out), ::testing::ElementsAre("model"));
    EXPECT_EQ(ReadFile(out / "model" / "wood.png"), "wood pixels");
}

TEST_F(ConsumerLifetime, DestroyedRightAfterAHostExceptionInAGroup) {
    static_cast<FailingMesh&>(*scene.meshes[0]).readsBeforeFailure = 1;
    Begin();
    EXPECT_TRUE(Thrown<Orvex::Exception>([&] { consumer->Consume(scene.parts[0].get()); }));
    Destroy();
}

TEST_F(ConsumerLifetime, DestroyedAfterARunBegunTwice) {
    Begin();
    Begin();
    consumer->Consume(scene.parts[0].get());
    Destroy();
    EXPECT_FALSE(fs::exists(out / "model_Bracket.obj")) << "a run never ended was committed";
}

TEST_F(ConsumerLifetime, DestroyedAfterRunsThatEndedNormally) {
    scene.Translate(*consumer);
    scene.Translate(*consumer);
    Destroy();
    EXPECT_TRUE(fs::exists(out / "model_Bracket_1.obj"));
}

} // namespace

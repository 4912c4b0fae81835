#pragma once

#include "consumer/OBJConsumerImpl.h"

#include "HostText.h"
#include "MemoryScene.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace orvex_test {

// A consumer in an open run, writing to outputName inside a folder of the
// test's own (its folders made first), and a scene to fill. The run ends
// with the test; a test that ends it itself may open another.
class OpenRunTest : public ::testing::Test {
protected:
    explicit OpenRunTest(const std::filesystem::path& outputName = "model.obj")
        : consumer(OutputPath(dir, outputName), &options) {
        consumer.BeginProcess(nullptr, nullptr);
    }
    ~OpenRunTest() override { consumer.EndProcess(); }

    // Stores the scene's objects in the run.
    void Store() { scene.Store(consumer); }

    TempDir dir;
    Orvex::OBJConsumerOptions options;
    Orvex::MemoryScene scene;
    Orvex::OBJConsumerImpl consumer;

private:
    static Orvex::UTF16String OutputPath(const TempDir& dir,
                                         const std::filesystem::path& outputName) {
        const std::filesystem::path path = dir.Path() / outputName;
        std::filesystem::create_directories(path.parent_path());
        return HostText(path);
    }
};

} // namespace orvex_test

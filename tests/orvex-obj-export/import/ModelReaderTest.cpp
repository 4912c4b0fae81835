// The import's own thread, seen from the reader: a reader that never calls
// back into the program (stuck in a read here) is given up on once past its
// limit, the reader fails with the reason instead of hanging, and the
// program learns that the import still runs.

#include "import/ModelReader.h"
#include "base/ModelError.h"

#include <assimp/IOStream.hpp>
#include <assimp/IOSystem.hpp>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace orvex_test {
namespace {

using orvex_export::ImportLimits;
using orvex_export::ModelError;
using orvex_export::ModelReader;
using ::testing::HasSubstr;

// Every file exists and holds 100 bytes, but a read waits until Release().
class StuckFileSystem : public Assimp::IOSystem {
public:
    class StuckStream : public Assimp::IOStream {
    public:
        explicit StuckStream(const std::atomic<bool>& released) : released_(released) {}
        size_t Read(void*, size_t, size_t) override {
            while (!released_.load()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            return 0;
        }
        size_t Write(const void*, size_t, size_t) override { return 0; }
        aiReturn Seek(size_t, aiOrigin) override { return aiReturn_SUCCESS; }
        size_t Tell() const override { return 0; }
        size_t FileSize() const override { return 100; }
        void Flush() override {}

    private:
        const std::atomic<bool>& released_;
    };

    bool Exists(const char*) const override { return true; }
    char getOsSeparator() const override { return '/'; }
    Assimp::IOStream* Open(const char*, const char*) override { return new StuckStream(released_); }
    void Close(Assimp::IOStream* stream) override { delete stream; }

    void Release() { released_.store(true); }

private:
    std::atomic<bool> released_{false};
};

TEST(ModelReader, ImportStuckWithoutCallingBackIsGivenUpOnPastItsTimeout) {
    const auto files = std::make_shared<StuckFileSystem>();
    const auto start = std::chrono::steady_clock::now();
    {
        ModelReader reader(files);
        ImportLimits limits;
        limits.seconds = 0.05;
        try {
            reader.Read("stuck.obj", false, limits);
            ADD_FAILURE() << "a stuck import was read";
        } catch (const ModelError& error) {
            EXPECT_THAT(error.what(),
                        HasSubstr("'stuck.obj': the import ran past --timeout 0.05 s"));
        }
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
        EXPECT_TRUE(ModelReader::ImportStillRunning());
    }

    // Once its reader returns, the import's thread ends, and says so.
    files->Release();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (ModelReader::ImportStillRunning() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_FALSE(ModelReader::ImportStillRunning());
    // A reader made now takes over assimp's logger, which the import that
    // was left running kept, and ends it.
    { ModelReader next(files); }
}

} // namespace
} // namespace orvex_test

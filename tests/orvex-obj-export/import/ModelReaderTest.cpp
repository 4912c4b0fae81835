// The import's own thread, seen from the reader: a reader that never calls
// back into the program (stuck in a read here) is given up on once past its
// limit, the reader fails with the reason instead of hanging, and the
// program learns that the import still runs.

#include "import/ModelReader.h"
#include "TempDir.h"
#include "base/ModelError.h"
#include "import/ConfinedIOSystem.h"

#include <assimp/IOStream.hpp>
#include <assimp/IOSystem.hpp>
#include <assimp/scene.h>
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

// A glTF triangle with texture coordinates (0 0), (1 0), (0 1) as the file
// has them (assimp flips v) and a base colour texture with the extension
// text given.
std::string TexturedGltf(const std::string& textureExtension) {
    return R"({"asset":{"version":"2.0"},"extensionsUsed":["KHR_texture_transform"],
 "buffers":[{"uri":"data:application/octet-stream;base64,AAAAAAAAAAAAAAAAAACAPwAAAAAAAAAAAAAAAAAAgD8AAAAAAAAAAAAAAAAAAIA/AAAAAAAAAAAAAIA/","byteLength":60}],
 "bufferViews":[{"buffer":0,"byteOffset":0,"byteLength":36},{"buffer":0,"byteOffset":36,"byteLength":24}],
 "accessors":[{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3","min":[0,0,0],"max":[1,1,0]},
              {"bufferView":1,"componentType":5126,"count":3,"type":"VEC2"}],
 "images":[{"uri":"wood.png"}],"textures":[{"source":0}],
 "materials":[{"name":"m","pbrMetallicRoughness":{"baseColorTexture":{"index":0)" +
           textureExtension + R"(}}}],
 "meshes":[{"primitives":[{"attributes":{"POSITION":0,"TEXCOORD_0":1},"material":0}]}],
 "nodes":[{"mesh":0}],"scenes":[{"nodes":[0]}],"scene":0})";
}

// The step that bakes texture transforms into the coordinates runs only for
// a model that has one (it is slow on many materials): a transform still
// moves the coordinates, and without one they stay as read.
TEST(ModelReader, TextureTransformIsBakedIntoTheCoordinatesOnlyWhereThereIsOne) {
    struct Case {
        const char* extension;
        float u0, v0;
    };
    for (const Case& c :
         {Case{"", 0.0f, 1.0f},
          Case{R"(,"extensions":{"KHR_texture_transform":{"offset":[0.5,0.25]}})", 0.5f, 0.75f}}) {
        TempDir temp;
        WriteFile(temp.Path() / "model.gltf", TexturedGltf(c.extension));
        const auto files = std::make_shared<orvex_export::ConfinedIOSystem>(
            boost::filesystem::path(temp.File("model.gltf")),
            std::vector<boost::filesystem::path>());
        ModelReader reader(files);
        const aiScene& scene = reader.Read(temp.File("model.gltf"), false);
        ASSERT_EQ(scene.mNumMeshes, 1u);
        const aiMesh& mesh = *scene.mMeshes[0];
        ASSERT_NE(mesh.mTextureCoords[0], nullptr);
        EXPECT_FLOAT_EQ(mesh.mTextureCoords[0][0].x, c.u0) << c.extension;
        EXPECT_FLOAT_EQ(mesh.mTextureCoords[0][0].y, c.v0) << c.extension;
        EXPECT_FLOAT_EQ(mesh.mTextureCoords[0][1].x, c.u0 + 1.0f) << c.extension;
    }
}

} // namespace
} // namespace orvex_test

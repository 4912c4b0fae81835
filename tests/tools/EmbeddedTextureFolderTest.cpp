#include "EmbeddedTextureFolder.h"

#include "TempDir.h"

#include <assimp/texture.h>
#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>
#include <stb_image.h>

#include <cstring>
#include <memory>
#include <set>
#include <vector>

namespace orvex_test {
namespace {

namespace bfs = boost::filesystem;
using orvex_export::EmbeddedTextureFolder;

// A compressed embedded texture: the bytes of an image file.
std::unique_ptr<aiTexture> Compressed(const std::string& bytes, const char* fileName,
                                      const char* hint) {
    auto texture = std::make_unique<aiTexture>();
    texture->mWidth = static_cast<unsigned>(bytes.size());
    texture->mHeight = 0;
    texture->pcData = new aiTexel[(bytes.size() + sizeof(aiTexel) - 1) / sizeof(aiTexel)];
    std::memcpy(texture->pcData, bytes.data(), bytes.size());
    std::strncpy(texture->achFormatHint, hint, HINTMAXTEXTURELEN - 1);
    texture->mFilename = fileName;
    return texture;
}

TEST(EmbeddedTextureFolder, UncompressedTexelsBecomePng) {
    aiTexture texture;
    texture.mWidth = 2;
    texture.mHeight = 1;
    texture.pcData = new aiTexel[2];
    // aiTexel is b, g, r, a.
    texture.pcData[0] = {10, 20, 30, 255};
    texture.pcData[1] = {40, 50, 60, 128};
    EmbeddedTextureFolder folder("model");
    const bfs::path file = folder.ImageFile(texture, 2);
    EXPECT_EQ(file.filename().string(), "model_texture2.png");

    int width = 0;
    int height = 0;
    int channels = 0;
    unsigned char* pixels = stbi_load(file.string().c_str(), &width, &height, &channels, 4);
    ASSERT_NE(pixels, nullptr) << stbi_failure_reason();
    const std::vector<unsigned char> rgba(pixels, pixels + 8);
    stbi_image_free(pixels);
    EXPECT_EQ(width, 2);
    EXPECT_EQ(height, 1);
    EXPECT_EQ(rgba, (std::vector<unsigned char>{30, 20, 10, 255, 60, 50, 40, 128}));
}

TEST(EmbeddedTextureFolder, CompressedDataKeepsItsBytesAndNames) {
    const std::string jpeg = "\xFF\xD8\xFF\xE0 not really a jpeg";
    const auto named = Compressed(jpeg, "..\\..\\Desktop\\wood.jpg", "jpg");
    const auto sameName = Compressed("other", "C:/elsewhere/WOOD.jpg", "jpg");
    const auto unnamed = Compressed("png data", "", "png");
    const auto noExtension = Compressed("data", "brick", "png");
    const auto unsafe = Compressed("data", "a:b?.png", "png");
    const auto dots = Compressed("data", "..", "jpg");

    EmbeddedTextureFolder folder("model");
    const bfs::path file = folder.ImageFile(*named, 0);
    EXPECT_EQ(file.filename().string(), "wood.jpg");
    EXPECT_EQ(ReadFile(file.string()), jpeg);
    // Asked again: the same file, not a second one.
    EXPECT_EQ(folder.ImageFile(*named, 0), file);
    const std::vector<bfs::path> others = {
        folder.ImageFile(*sameName, 1), folder.ImageFile(*unnamed, 2),
        folder.ImageFile(*noExtension, 3), folder.ImageFile(*unsafe, 4),
        folder.ImageFile(*dots, 5)};
    std::vector<std::string> names;
    for (const bfs::path& other : others) {
        names.push_back(other.filename().string());
        // Path parts of the names ("..", "C:/elsewhere") lead nowhere else.
        EXPECT_EQ(other.parent_path(), file.parent_path()) << other;
    }
    // File systems that ignore case would see one file in wood.jpg and WOOD.jpg.
    EXPECT_EQ(names, (std::vector<std::string>{"WOOD_1.jpg", "model_texture2.png", "brick.png",
                                               "a_b_.png", "model_texture5.jpg"}));
    // And the folder holds these files and nothing else.
    std::set<std::string> listed;
    for (const bfs::directory_entry& entry : bfs::directory_iterator(file.parent_path())) {
        listed.insert(entry.path().filename().string());
    }
    EXPECT_EQ(listed, (std::set<std::string>{"wood.jpg", "WOOD_1.jpg", "model_texture2.png",
                                             "brick.png", "a_b_.png", "model_texture5.jpg"}));
}

TEST(EmbeddedTextureFolder, RemovedWhenDoneAndWhenCutShort) {
    const auto texture = Compressed("data", "wood.jpg", "jpg");
    bfs::path removed;
    bfs::path cutShort;
    {
        EmbeddedTextureFolder folder("model");
        removed = folder.ImageFile(*texture, 0).parent_path();
        EXPECT_TRUE(bfs::is_directory(removed));
        folder.Remove();
        EXPECT_FALSE(bfs::exists(removed));
    }
    {
        EmbeddedTextureFolder folder("model");
        cutShort = folder.ImageFile(*texture, 0).parent_path();
    }
    EXPECT_FALSE(bfs::exists(cutShort));
    EXPECT_NE(removed, cutShort);
}

} // namespace
} // namespace orvex_test

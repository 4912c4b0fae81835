#include "conversion/EmbeddedTextureFolder.h"

#include "FileSizeLimit.h"
#include "TempDir.h"

#include <assimp/texture.h>
#include <boost/filesystem/operations.hpp>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stb_image.h>

#include <algorithm>
#include <cstdint>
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

constexpr std::uint64_t maxImageBytes = 1 << 30;
const std::string jpegStart = "\xFF\xD8\xFF\xE0";
const std::string pngStart = "\x89PNG\r\n\x1a\n";

// The image file of a texture that passes its checks.
bfs::path Written(EmbeddedTextureFolder& folder, const aiTexture& texture, unsigned index) {
    std::string refusal;
    const bfs::path file = folder.ImageFile(texture, index, refusal);
    EXPECT_FALSE(file.empty()) << refusal;
    return file;
}

TEST(EmbeddedTextureFolder, UncompressedTexelsBecomePng) {
    aiTexture texture;
    texture.mWidth = 2;
    texture.mHeight = 1;
    texture.pcData = new aiTexel[2];
    // aiTexel is b, g, r, a.
    texture.pcData[0] = {10, 20, 30, 255};
    texture.pcData[1] = {40, 50, 60, 128};
    EmbeddedTextureFolder folder("model", maxImageBytes);
    const bfs::path file = Written(folder, texture, 2);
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
    const std::string jpeg = jpegStart + " not really a jpeg";
    const auto named = Compressed(jpeg, "..\\..\\Desktop\\wood.jpg", "jpg");
    const auto sameName = Compressed(jpegStart + "other", "C:/elsewhere/WOOD.jpg", "jpg");
    const auto unnamed = Compressed(pngStart + "data", "", "png");
    const auto noExtension = Compressed(pngStart + "data", "brick", "png");
    const auto unsafe = Compressed(pngStart + "data", "a:b?.png", "png");
    const auto dots = Compressed(jpegStart + "data", "..", "jpg");

    EmbeddedTextureFolder folder("model", maxImageBytes);
    const bfs::path file = Written(folder, *named, 0);
    EXPECT_EQ(file.filename().string(), "wood.jpg");
    EXPECT_EQ(ReadFile(file.string()), jpeg);
    // Asked again: the same file, not a second one.
    EXPECT_EQ(Written(folder, *named, 0), file);
    const std::vector<bfs::path> others = {
        Written(folder, *sameName, 1), Written(folder, *unnamed, 2),
        Written(folder, *noExtension, 3), Written(folder, *unsafe, 4), Written(folder, *dots, 5)};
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

// Names from the model are made file names every file system takes: a name
// too long is cut at a character boundary with its extension kept, cut
// names that start alike stay apart, and bytes that are no UTF-8 (the name
// reaches the plug-in as Unicode text) become "_".
TEST(EmbeddedTextureFolder, LongAndNonUtf8NamesBecomeFileNames) {
    std::string longStem;
    for (int i = 0; i < 150; ++i) {
        longStem += "\xC3\xA9";
    }
    const auto first = Compressed(pngStart + "1", (longStem + "a.png").c_str(), "png");
    const auto second = Compressed(pngStart + "2", (longStem + "b.png").c_str(), "png");
    const auto longExtension =
        Compressed(pngStart + "3", ("x." + std::string(300, 'e')).c_str(), "png");
    const auto latin1 = Compressed(pngStart + "4", "caf\xE9.png", "png");
    const auto unnamed = Compressed(pngStart + "5", "", "png");

    EmbeddedTextureFolder folder("mod\xE8le", maxImageBytes);
    const std::vector<bfs::path> files = {
        Written(folder, *first, 0), Written(folder, *second, 1), Written(folder, *longExtension, 2),
        Written(folder, *latin1, 3), Written(folder, *unnamed, 4)};
    std::set<std::string> names;
    for (const bfs::path& file : files) {
        const std::string name = file.filename().string();
        EXPECT_LE(name.size(), 255u) << name;
        EXPECT_TRUE(bfs::is_regular_file(file)) << name;
        names.insert(name);
    }
    EXPECT_EQ(names.size(), files.size());
    const std::string firstName = files[0].filename().string();
    EXPECT_EQ(firstName.substr(firstName.size() - 4), ".png");
    // Cut between characters, never inside one.
    EXPECT_EQ(firstName.find("\xC3."), std::string::npos) << firstName;
    EXPECT_EQ(files[1].filename().string(), firstName.substr(0, firstName.size() - 4) + "_1.png");
    EXPECT_EQ(files[3].filename().string(), "caf_.png");
    EXPECT_EQ(files[4].filename().string(), "mod_le_texture4.png");
    EXPECT_EQ(ReadFile(files[1].string()), pngStart + "2");
}

// A texture that can't be written fails with the system's reason, not a
// made-up one.
TEST(EmbeddedTextureFolder, WriteFailureGivesTheRealReason) {
    const auto texture = Compressed(pngStart + std::string(4096, 'x'), "big.png", "png");
    EmbeddedTextureFolder folder("model", maxImageBytes);
    const FileSizeLimit limit(1024);
    if (!limit.Active()) {
        GTEST_SKIP() << "this system can't limit the size of files";
    }
    std::string refusal;
    try {
        folder.ImageFile(*texture, 0, refusal);
        ADD_FAILURE() << "written past the file-size limit";
    } catch (const bfs::filesystem_error& error) {
        EXPECT_THAT(error.what(), ::testing::HasSubstr("cannot write embedded texture"));
        EXPECT_THAT(error.what(), ::testing::HasSubstr("File too large"));
    }
}

// The images of the model being converted are the user's: other users of a
// shared machine could otherwise read them in the temporary directory.
TEST(EmbeddedTextureFolder, ExtractedImagesAreReadableByTheUserAlone) {
#if defined(_WIN32)
    GTEST_SKIP() << "Windows files have no mode bits; the user's temporary folder is private";
#endif
    const auto texture = Compressed(pngStart + "data", "wood.png", "png");
    EmbeddedTextureFolder folder("model", maxImageBytes);
    const bfs::path file = Written(folder, *texture, 0);
    EXPECT_EQ(bfs::status(file.parent_path()).permissions(), bfs::owner_all);
}

TEST(EmbeddedTextureFolder, RemovedWhenDoneAndWhenCutShort) {
    const auto texture = Compressed(jpegStart + "data", "wood.jpg", "jpg");
    bfs::path removed;
    bfs::path cutShort;
    {
        EmbeddedTextureFolder folder("model", maxImageBytes);
        removed = Written(folder, *texture, 0).parent_path();
        EXPECT_TRUE(bfs::is_directory(removed));
        folder.Remove();
        EXPECT_FALSE(bfs::exists(removed));
    }
    {
        EmbeddedTextureFolder folder("model", maxImageBytes);
        cutShort = Written(folder, *texture, 0).parent_path();
    }
    EXPECT_FALSE(bfs::exists(cutShort));
    EXPECT_NE(removed, cutShort);
}

// Textures whose sizes, texel counts or format hints don't match what they
// hold: each is refused with its reason before a byte past its data is read
// (the sanitizer build sees any such read), and nothing is written.
struct Inconsistent {
    const char* name;
    unsigned width;
    unsigned height;
    // Texels allocated, as assimp would have.
    std::size_t texels;
    const char* hint;
    std::string data;
    std::uint64_t maxImageBytes;
    const char* reason;
};

void PrintTo(const Inconsistent& texture, std::ostream* os) {
    *os << texture.name;
}

class InconsistentTextures : public ::testing::TestWithParam<Inconsistent> {};

TEST_P(InconsistentTextures, RefusedAndNothingWritten) {
    const Inconsistent& param = GetParam();
    aiTexture texture;
    texture.mWidth = param.width;
    texture.mHeight = param.height;
    const std::size_t texels =
        std::max(param.texels, (param.data.size() + sizeof(aiTexel) - 1) / sizeof(aiTexel));
    texture.pcData = param.width == 0 && texels == 0 ? nullptr : new aiTexel[texels];
    if (!param.data.empty()) {
        std::memcpy(texture.pcData, param.data.data(), param.data.size());
    }
    std::strncpy(texture.achFormatHint, param.hint, HINTMAXTEXTURELEN - 1);
    texture.mFilename = "Material.bmp";

    EmbeddedTextureFolder folder("model", param.maxImageBytes);
    std::string refusal;
    EXPECT_TRUE(folder.ImageFile(texture, 0, refusal).empty());
    EXPECT_THAT(refusal, ::testing::HasSubstr(param.reason));
    // A sound texture after it still goes in, under the name the refused
    // one would have had.
    const auto sound = Compressed(pngStart, "Material.bmp", "png");
    EXPECT_EQ(Written(folder, *sound, 1).filename().string(), "Material.bmp");
}

INSTANTIATE_TEST_SUITE_P(
    EmbeddedTextureFolder, InconsistentTextures,
    ::testing::Values(
        // An HL1 MDL texture with height 0: raw texels, none of them made.
        Inconsistent{"ZeroHeightRawTexelsReadPastTheirBuffer", 200000, 0, 0, "rgba8888", "",
                     maxImageBytes, "its format hint 'rgba8888' is one of raw texels"},
        // assimp's texel count overflows 32 bits: it made none.
        Inconsistent{"TexelCountOverflowsThirtyTwoBits", 65536, 65536, 0, "", "", maxImageBytes,
                     "65536 x 65536 texels are more than assimp can hold"},
        Inconsistent{"NoData", 0, 16, 0, "", "", maxImageBytes, "it holds no data"},
        Inconsistent{"CompressedDataThatIsNoImage", 30, 0, 0, "png",
                     "root:x:0:0:root:/root:/bin/sh\n", maxImageBytes,
                     "its data is no image of a format models use"},
        Inconsistent{"CompressedLargerThanAllowed", 12, 0, 0, "png", pngStart + "data", 11,
                     "it is 12 bytes, more than --max-texture-bytes allows (11)"},
        Inconsistent{"RawTexelsLargerThanAllowed", 4, 4, 16, "", "", 63,
                     "it is 64 bytes, more than --max-texture-bytes allows (63)"},
        Inconsistent{"RawTexelsWithAFileFormatHint", 4, 4, 16, "png", "", maxImageBytes,
                     "its format hint 'png' names a file format, but it has a height"},
        // The PNG encoder's row count in an int would overflow.
        Inconsistent{"RawTexelsTooManyForPng", 1u << 29, 2, 0, "", "", std::uint64_t{1} << 40,
                     "more than a PNG image written here can hold"}),
    [](const ::testing::TestParamInfo<Inconsistent>& info) {
        return std::string(info.param.name);
    });

} // namespace
} // namespace orvex_test

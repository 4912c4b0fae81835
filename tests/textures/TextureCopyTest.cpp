#include "CLocaleScope.h"
#include "FileSizeLimit.h"
#include "HostText.h"
#include "OpenRunTest.h"
#include "OutputCheck.h"
#include "TempDir.h"

#include "consumer/OBJConsumerImpl.h"
#include "names/DerivedNames.h"

#include "MemoryMaterialTexture.h"

#include <boost/filesystem/exception.hpp>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace orvex_test;
using Orvex::ConsumptionKeepsObject;
using Orvex::ConsumptionReleasesObject;
using Orvex::MemoryMaterialTexture;
using Orvex::UTF16String;

// An open run writing out/model.obj inside the test's folder, with images
// under src/.
class TextureCopy : public OpenRunTest {
protected:
    TextureCopy() : OpenRunTest("out/model.obj") { fs::create_directories(sources); }

    fs::path Image(const std::string& name, const std::string& content) {
        const fs::path path = sources / fs::u8path(name);
        fs::create_directories(path.parent_path());
        WriteFile(path, content);
        return path;
    }
    MemoryMaterialTexture& Texture(const char* id, const fs::path& image) {
        return scene.AddTexture(id, HostText(image));
    }
    Orvex::ConsumptionReturnTypeEnum Consume(MemoryMaterialTexture& texture) {
        return consumer.Consume(&texture);
    }
    // The registered relative path, or "(none)".
    std::string RelativePath(const char* id) const {
        const auto& map = consumer.sceneCache->textureMap;
        const auto found = map.find(id);
        return found == map.end() ? "(none)" : Orvex::UTF8String(found->second.relativePath).Str();
    }

    const fs::path sources = dir.Path() / "src";
    const fs::path output = dir.Path() / "out";
    const fs::path folder = output / "model";
};

TEST_F(TextureCopy, CopiesTheImageAndRegistersItsPathRelativeToTheOutput) {
    MemoryMaterialTexture& wood = Texture("t1", Image("wood.png", "wood pixels"));

    EXPECT_EQ(Consume(wood), ConsumptionKeepsObject);

    EXPECT_EQ(ReadFile(folder / "wood.png"), "wood pixels");
    EXPECT_EQ(RelativePath("t1"), "model/wood.png");
    EXPECT_EQ(consumer.sceneCache->textureMap.at("t1").texture, &wood);
}

TEST_F(TextureCopy, OutsideARunNothingIsCopied) {
    consumer.EndProcess();
    EXPECT_EQ(Consume(Texture("t1", Image("wood.png", "wood"))), ConsumptionReleasesObject);
    EXPECT_FALSE(fs::exists(folder));
    consumer.BeginProcess(nullptr, nullptr);
}

TEST_F(TextureCopy, TexturesWithoutAnImageFileLeaveNoTrace) {
    if (SymlinksAvailable()) {
        fs::create_symlink("nowhere.png", sources / "dangling.png");
    }
    fs::create_directory(sources / "folder.png");
    MemoryMaterialTexture noPath("none", UTF16String());
    noPath.filePath.reset();
    std::vector<MemoryMaterialTexture*> missing = {
        &noPath,
        &Texture("missing", sources / "missing.png"),
        &Texture("dangling link", sources / "dangling.png"),
        &Texture("a folder", sources / "folder.png"),
        // Names that would put the copy at the texture folder or its parent.
        &Texture("trailing separator", sources / ""),
        &Texture("dot", sources / "."),
        &Texture("dot dot", sources / ".."),
    };
    for (MemoryMaterialTexture* texture : missing) {
        EXPECT_EQ(Consume(*texture), ConsumptionReleasesObject) << texture->id.Str();
    }
    EXPECT_TRUE(consumer.sceneCache->textureMap.empty());
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_EQ(FolderEntries(output), std::vector<std::string>{});
}

TEST_F(TextureCopy, OneImageUnderTwoIdsIsCopiedOnce) {
    const fs::path image = Image("wood.png", "wood");
    ASSERT_EQ(Consume(Texture("t1", image)), ConsumptionKeepsObject);
    ASSERT_EQ(Consume(Texture("t2", image)), ConsumptionKeepsObject);

    EXPECT_EQ(RelativePath("t1"), "model/wood.png");
    EXPECT_EQ(RelativePath("t2"), "model/wood.png");
    EXPECT_EQ(FolderEntries(folder), std::vector<std::string>{"wood.png"});
}

TEST_F(TextureCopy, SecondImageOfTheSameNameIsNotShownAsTheFirst) {
    ASSERT_EQ(Consume(Texture("a", Image("a/wood.png", "first"))), ConsumptionKeepsObject);
    ASSERT_EQ(Consume(Texture("b", Image("b/wood.png", "second"))), ConsumptionKeepsObject);
    ASSERT_EQ(Consume(Texture("c", Image("c/wood.png", "third"))), ConsumptionKeepsObject);
    // The same bytes as b's image, from yet another folder.
    ASSERT_EQ(Consume(Texture("d", Image("d/wood.png", "second"))), ConsumptionKeepsObject);

    EXPECT_EQ(RelativePath("a"), "model/wood.png");
    EXPECT_EQ(RelativePath("b"), "model/wood_1.png");
    EXPECT_EQ(RelativePath("c"), "model/wood_2.png");
    EXPECT_EQ(RelativePath("d"), "model/wood_1.png");
    EXPECT_EQ(ReadFile(folder / "wood.png"), "first");
    EXPECT_EQ(ReadFile(folder / "wood_1.png"), "second");
    EXPECT_EQ(ReadFile(folder / "wood_2.png"), "third");
    EXPECT_EQ(FolderEntries(folder).size(), 3u);
}

// The consumer remembers what its folder holds: a later run goes on with the
// numbers, names taken by other images' copies are passed over or reused by
// their bytes, names that differ in case alone (one file on Windows and
// macOS) are never given twice, and a folder made anew starts over.
TEST_F(TextureCopy, FolderIndexKeepsNamesAcrossRunsCaseAndOtherNames) {
    ASSERT_EQ(Consume(Texture("a", Image("a/wood.png", "first"))), ConsumptionKeepsObject);
    ASSERT_EQ(Consume(Texture("b", Image("b/wood.png", "second"))), ConsumptionKeepsObject);
    ASSERT_EQ(Consume(Texture("upper", Image("c/Wood.png", "third"))), ConsumptionKeepsObject);
    EXPECT_EQ(RelativePath("upper"), "model/Wood_2.png");

    // Someone else's file at the next number is never overwritten.
    WriteFile(folder / "wood_3.png", "not ours");
    consumer.EndProcess();
    consumer.BeginProcess(nullptr, nullptr);
    ASSERT_EQ(Consume(Texture("d", Image("d/wood.png", "fourth"))), ConsumptionKeepsObject);
    ASSERT_EQ(Consume(Texture("again", Image("e/WOOD.png", "second"))), ConsumptionKeepsObject);
    // An image of its own name that another's copy took: reused for the same
    // bytes, numbered for others.
    ASSERT_EQ(Consume(Texture("same", Image("f/wood_1.png", "second"))), ConsumptionKeepsObject);
    ASSERT_EQ(Consume(Texture("other", Image("g/wood_1.png", "other"))), ConsumptionKeepsObject);

    EXPECT_EQ(RelativePath("d"), "model/wood_4.png");
    EXPECT_EQ(RelativePath("again"), "model/wood_1.png");
    EXPECT_EQ(RelativePath("same"), "model/wood_1.png");
    EXPECT_EQ(RelativePath("other"), "model/wood_1_1.png");
    EXPECT_EQ(ReadFile(folder / "wood_3.png"), "not ours");
    EXPECT_EQ(FolderEntries(folder),
              (std::vector<std::string>{"Wood_2.png", "wood.png", "wood_1.png", "wood_1_1.png",
                                        "wood_3.png", "wood_4.png"}));

    fs::remove_all(folder);
    ASSERT_EQ(Consume(Texture("h", Image("h/wood.png", "fifth"))), ConsumptionKeepsObject);
    EXPECT_EQ(RelativePath("h"), "model/wood.png");
}

// What an earlier export left in the folder is never overwritten; the same
// bytes are reused, anything else gets a name of its own.
TEST_F(TextureCopy, StaleCopyFromAnEarlierExportIsKeptAndNotShown) {
    fs::create_directory(folder);
    WriteFile(folder / "stale.png", "old pixels");
    WriteFile(folder / "same.png", "same pixels");

    ASSERT_EQ(Consume(Texture("t1", Image("stale.png", "new pixels"))), ConsumptionKeepsObject);
    ASSERT_EQ(Consume(Texture("t2", Image("same.png", "same pixels"))), ConsumptionKeepsObject);

    EXPECT_EQ(ReadFile(folder / "stale.png"), "old pixels");
    EXPECT_EQ(ReadFile(folder / "stale_1.png"), "new pixels");
    EXPECT_EQ(RelativePath("t1"), "model/stale_1.png");
    EXPECT_EQ(RelativePath("t2"), "model/same.png");
    EXPECT_EQ(FolderEntries(folder),
              (std::vector<std::string>{"same.png", "stale.png", "stale_1.png"}));
}

// Entries that are not regular files are never reused, even when a link there
// points to the very same bytes, and never written through.
TEST_F(TextureCopy, EntriesInTheWayArePassedOver) {
    if (!SymlinksAvailable()) {
        GTEST_SKIP() << "this system can't make symbolic links";
    }
    fs::create_directory(folder);
    fs::create_directory(folder / "dir.png");
    WriteFile(dir.Path() / "elsewhere.png", "linked");
    fs::create_symlink(dir.Path() / "elsewhere.png", folder / "linked.png");
    fs::create_symlink("nowhere.png", folder / "dangling.png");
    // Written through, the copy would replace what the link points to.
    WriteFile(dir.Path() / "keys", "somebody's keys");
    fs::create_symlink(dir.Path() / "keys", folder / "keys.png");

    ASSERT_EQ(Consume(Texture("dir", Image("dir.png", "a"))), ConsumptionKeepsObject);
    ASSERT_EQ(Consume(Texture("keys", Image("keys.png", "attacker's keys"))),
              ConsumptionKeepsObject);
    ASSERT_EQ(Consume(Texture("linked", Image("linked.png", "linked"))), ConsumptionKeepsObject);
    ASSERT_EQ(Consume(Texture("dangling", Image("dangling.png", "d"))), ConsumptionKeepsObject);

    EXPECT_EQ(RelativePath("dir"), "model/dir_1.png");
    EXPECT_EQ(RelativePath("linked"), "model/linked_1.png");
    EXPECT_EQ(RelativePath("dangling"), "model/dangling_1.png");
    EXPECT_EQ(RelativePath("keys"), "model/keys_1.png");
    EXPECT_EQ(ReadFile(dir.Path() / "keys"), "somebody's keys");
    EXPECT_EQ(ReadFile(folder / "keys_1.png"), "attacker's keys");
    EXPECT_EQ(ReadFile(dir.Path() / "elsewhere.png"), "linked");
    EXPECT_FALSE(fs::exists(dir.Path() / "nowhere.png"));
    EXPECT_FALSE(fs::exists(folder / "nowhere.png"));
}

TEST_F(TextureCopy, NumberedNamesKeepTheExtension) {
    const struct {
        const char* name;
        const char* numbered;
    } cases[] = {
        {"photo.tar.gz", "model/photo.tar_1.gz"},
        {"noextension", "model/noextension_1"},
        {".hidden", "model/.hidden_1"},
    };
    fs::create_directory(folder);
    for (const auto& numberedCase : cases) {
        WriteFile(folder / numberedCase.name, "earlier");
        ASSERT_EQ(Consume(Texture(numberedCase.name, Image(numberedCase.name, "later"))),
                  ConsumptionKeepsObject);
        EXPECT_EQ(RelativePath(numberedCase.name), numberedCase.numbered);
    }
}

// The comparison reads in blocks: a difference in the last byte of a large
// image, or sizes on a block boundary, must not be missed.
TEST_F(TextureCopy, ComparisonCoversTheWholeImage) {
    const std::string large(3 * 64 * 1024 + 17, 'x');
    std::string lastByteDiffers = large;
    lastByteDiffers.back() = 'y';
    const std::string blockMultiple(2 * 64 * 1024, 'z');
    fs::create_directory(folder);
    WriteFile(folder / "large.png", large);
    WriteFile(folder / "differs.png", large);
    WriteFile(folder / "blocks.png", blockMultiple);

    ASSERT_EQ(Consume(Texture("large", Image("large.png", large))), ConsumptionKeepsObject);
    ASSERT_EQ(Consume(Texture("differs", Image("differs.png", lastByteDiffers))),
              ConsumptionKeepsObject);
    ASSERT_EQ(Consume(Texture("blocks", Image("blocks.png", blockMultiple))),
              ConsumptionKeepsObject);

    EXPECT_EQ(RelativePath("large"), "model/large.png");
    EXPECT_EQ(RelativePath("differs"), "model/differs_1.png");
    EXPECT_EQ(RelativePath("blocks"), "model/blocks.png");
    EXPECT_EQ(ReadFile(folder / "differs_1.png"), lastByteDiffers);
}

// A link reproduced in the folder would break when the export is moved, and at
// once for a relative target.
TEST_F(TextureCopy, SymbolicLinkIsCopiedAsTheImageItPointsTo) {
    if (!SymlinksAvailable()) {
        GTEST_SKIP() << "this system can't make symbolic links";
    }
    Image("real/wood.png", "wood pixels");
    fs::create_symlink("real/wood.png", sources / "link.png");

    ASSERT_EQ(Consume(Texture("t1", sources / "link.png")), ConsumptionKeepsObject);

    EXPECT_FALSE(fs::is_symlink(folder / "link.png"));
    EXPECT_EQ(ReadFile(folder / "link.png"), "wood pixels");
    EXPECT_EQ(RelativePath("t1"), "model/link.png");
}

TEST_F(TextureCopy, SameIdConsumedAgainReplacesItsEntryUnlessTheImageIsMissing) {
    ASSERT_EQ(Consume(Texture("t1", Image("first.png", "1"))), ConsumptionKeepsObject);
    MemoryMaterialTexture& second = Texture("t1", Image("second.png", "2"));
    ASSERT_EQ(Consume(second), ConsumptionKeepsObject);
    EXPECT_EQ(RelativePath("t1"), "model/second.png");

    EXPECT_EQ(Consume(Texture("t1", sources / "missing.png")), ConsumptionReleasesObject);
    EXPECT_EQ(RelativePath("t1"), "model/second.png");
    EXPECT_EQ(consumer.sceneCache->textureMap.at("t1").texture, &second);
}

TEST_F(TextureCopy, FolderTurnedIntoAFileAfterTheChoiceThrows) {
    WriteFile(folder, "not a folder");
    MemoryMaterialTexture& wood = Texture("t1", Image("wood.png", "wood"));

    EXPECT_THROW(Consume(wood), boost::filesystem::filesystem_error);
    EXPECT_EQ(ReadFile(folder), "not a folder");
    EXPECT_EQ(RelativePath("t1"), "(none)");
}

// Consumes an existing image for a consumer writing outputPath, whose texture
// folder can't be made or written to.
void ExpectCopyThrowsAndRegistersNothing(const fs::path& outputPath, const fs::path& image) {
    Orvex::OBJConsumerOptions options;
    Orvex::OBJConsumerImpl impl(HostText(outputPath), &options);
    impl.BeginProcess(nullptr, nullptr);
    MemoryMaterialTexture wood("t1", HostText(image));

    EXPECT_THROW(impl.Consume(&wood), boost::filesystem::filesystem_error) << outputPath;
    EXPECT_TRUE(impl.sceneCache->textureMap.empty()) << outputPath;
    impl.EndProcess();
}

// The kernel refuses to copy from one file system to another in one call
// (and Boost leaves an empty file then); the image must still arrive whole,
// as private as it was, and nothing else be left in the folder. /dev/shm is a
// memory file system on Linux, the test's own folder lies on disk.
TEST(TextureCopyAcrossFileSystems, ImageArrivesWholeAndAsPrivate) {
    const fs::path memory = "/dev/shm";
    if (!fs::is_directory(memory)) {
        GTEST_SKIP() << "no memory file system at " << memory;
    }
    TempDir temp;
    std::string pixels;
    for (int i = 0; i < 200 * 1024; ++i) {
        pixels += static_cast<char>((i * 7919) % 251);
    }
    WriteFile(temp.Path() / "wood.png", pixels);
    const fs::perms privateMode = fs::perms::owner_read | fs::perms::owner_write;
    fs::permissions(temp.Path() / "wood.png", privateMode);
    const fs::path output = memory / temp.Path().filename();
    fs::create_directory(output);
    struct Remover {
        fs::path path;
        ~Remover() { fs::remove_all(path); }
    } remover{output};

    Orvex::OBJConsumerOptions options;
    Orvex::OBJConsumerImpl impl(HostText(output / "model.obj"), &options);
    impl.BeginProcess(nullptr, nullptr);
    MemoryMaterialTexture wood("t1", HostText(temp.Path() / "wood.png"));
    EXPECT_EQ(impl.Consume(&wood), ConsumptionKeepsObject);
    EXPECT_EQ(Orvex::UTF8String(impl.sceneCache->textureMap["t1"].relativePath).Str(),
              "model/wood.png");
    impl.EndProcess();
    EXPECT_TRUE(ReadFile(output / "model" / "wood.png") == pixels);
#if !defined(_WIN32)
    // Windows keeps no permission bits to carry.
    EXPECT_EQ(fs::status(output / "model" / "wood.png").permissions(), privateMode);
#endif
    EXPECT_EQ(std::distance(fs::directory_iterator(output / "model"), fs::directory_iterator()), 1);
}

// A copy past ulimit -f (as on a full disk) throws the write's own error,
// EFBIG, which the command line tells as "disk full or file too large", not
// an I/O error; and the texture folder made for it is gone again. Both ways
// of copying: in one call on one file system, block by block from the disk
// to a memory file system (/dev/shm).
TEST(TextureCopyFailure, CopyPastTheFileSizeLimitKeepsItsCauseAndLeavesNoFolder) {
    TempDir temp;
    WriteFile(temp.Path() / "wood.png", std::string(200 * 1024, 'w'));
    std::vector<fs::path> outputs = {temp.Path() / "out"};
    if (fs::is_directory("/dev/shm")) {
        outputs.push_back(fs::path("/dev/shm") / temp.Path().filename());
    }
    for (const fs::path& output : outputs) {
        SCOPED_TRACE(output.string());
        fs::create_directory(output);
        struct Remover {
            fs::path path;
            ~Remover() { fs::remove_all(path); }
        } remover{output};
        Orvex::OBJConsumerOptions options;
        Orvex::OBJConsumerImpl impl(HostText(output / "model.obj"), &options);
        impl.BeginProcess(nullptr, nullptr);
        MemoryMaterialTexture wood("t1", HostText(temp.Path() / "wood.png"));
        boost::system::error_code error;
        {
            const FileSizeLimit limit(16 * 1024);
            if (!limit.Active()) {
                GTEST_SKIP() << "no file size limit here";
            }
            try {
                impl.Consume(&wood);
            } catch (const boost::filesystem::filesystem_error& thrown) {
                error = thrown.code();
            }
        }
        EXPECT_EQ(error, boost::system::errc::file_too_large) << error.message();
        EXPECT_FALSE(fs::exists(output / "model")) << "an empty texture folder was left";
        impl.EndProcess();
    }
}

TEST(TextureCopyFailure, FolderThatCannotBeMadeThrows) {
    TempDir temp;
    WriteFile(temp.Path() / "wood.png", "wood");
    WriteFile(temp.Path() / "file", "a file");

    ExpectCopyThrowsAndRegistersNothing(temp.Path() / "missing" / "model.obj",
                                        temp.Path() / "wood.png");
    ExpectCopyThrowsAndRegistersNothing(temp.Path() / "file" / "model.obj",
                                        temp.Path() / "wood.png");
}

TEST(TextureCopyFailure, ReadOnlyFolderThrows) {
    TempDir temp;
    WriteFile(temp.Path() / "wood.png", "wood");
    const auto readOnly = fs::perms::owner_read | fs::perms::owner_exec;
    fs::create_directories(temp.Path() / "readonly" / "model");
    fs::permissions(temp.Path() / "readonly" / "model", readOnly);
    fs::create_directories(temp.Path() / "locked");
    fs::permissions(temp.Path() / "locked", readOnly);
    if (std::ofstream(temp.Path() / "locked" / "probe")) {
#ifdef __linux__
        // A privileged user (CI runs as root) writes into read-only folders,
        // but not into /proc: /proc/self is an existing folder that takes no
        // file, and no folder can be made in /proc.
        ExpectCopyThrowsAndRegistersNothing("/proc/self.obj", temp.Path() / "wood.png");
        ExpectCopyThrowsAndRegistersNothing("/proc/orvex_model.obj", temp.Path() / "wood.png");
        return;
#else
        GTEST_SKIP() << "a privileged user writes into read-only folders";
#endif
    }

    // First the texture folder itself is read-only, then the folder it would be
    // made in.
    ExpectCopyThrowsAndRegistersNothing(temp.Path() / "readonly" / "model.obj",
                                        temp.Path() / "wood.png");
    ExpectCopyThrowsAndRegistersNothing(temp.Path() / "locked" / "model.obj",
                                        temp.Path() / "wood.png");
}

// Cyrillic, CJK and emoji (a surrogate pair in Windows' UTF-16) in the output
// folder, the output's name and the image's name: the wide text reaches the
// file system and the registered path unchanged.
TEST_F(TextureCopy, NonAsciiPathsRoundTripThroughWidePaths) {
    const struct {
        const char* folder;
        const char* output;
        const char* image;
    } cases[] = {
        {u8"Модели", u8"сцена.obj", u8"дерево.png"},
        {u8"模型", u8"场景.obj", u8"木纹.png"},
        {u8"🎨", u8"🚀 scene.obj", u8"🌲.png"},
    };
    for (const auto& c : cases) {
        const fs::path outputFolder = dir.Path() / fs::u8path(c.folder);
        fs::create_directories(outputFolder);
        const fs::path image = Image(std::string(c.folder) + "/" + c.image, c.image);
        Orvex::OBJConsumerImpl nonAscii(HostText(outputFolder / fs::u8path(c.output)), &options);
        nonAscii.BeginProcess(nullptr, nullptr);
        MemoryMaterialTexture texture("t", HostText(image));

        EXPECT_EQ(nonAscii.Consume(&texture), ConsumptionKeepsObject) << c.image;
        const std::string stem = fs::u8path(c.output).stem().u8string();
        EXPECT_EQ(Orvex::UTF8String(nonAscii.sceneCache->textureMap["t"].relativePath).Str(),
                  stem + "/" + c.image);
        EXPECT_EQ(ReadFile(outputFolder / fs::u8path(stem) / fs::u8path(c.image)), c.image);
        nonAscii.EndProcess();
    }
}

// Telling images of one name apart reads the copies already in the folder,
// by their wide paths: MinGW's narrow file streams can't open CJK names.
TEST_F(TextureCopy, ImagesOfOneNonAsciiNameAreToldApartByContent) {
    const fs::path first = Image(u8"颜色/木纹.png", "first");
    const fs::path second = Image(u8"其他/木纹.png", "second");
    const fs::path again = Image(u8"再次/木纹.png", "first");
    ASSERT_EQ(Consume(Texture("first", first)), ConsumptionKeepsObject);
    ASSERT_EQ(Consume(Texture("second", second)), ConsumptionKeepsObject);
    ASSERT_EQ(Consume(Texture("again", again)), ConsumptionKeepsObject);

    EXPECT_EQ(RelativePath("first"), u8"model/木纹.png");
    EXPECT_EQ(RelativePath("second"), u8"model/木纹_1.png");
    EXPECT_EQ(RelativePath("again"), u8"model/木纹.png");
    EXPECT_EQ(ReadFile(folder / fs::u8path(u8"木纹_1.png")), "second");
}

// On Windows "C:wood.png" is wood.png in drive C's current folder, and
// "D:\maps\wood.png" is wood.png in D:\maps; elsewhere '\' and ':' belong to
// the file name.
TEST(TextureFileName, StartsWhereThePlatformEndsThePath) {
    const struct {
        const wchar_t* path;
        std::size_t onWindows;
        std::size_t elsewhere;
    } cases[] = {
        {L"C:wood.png", 2, 0},     {L"D:\\maps\\wood.png", 8, 0}, {L"D:/maps/wood.png", 8, 8},
        {L"maps\\wood.png", 5, 0}, {L"wood.png", 0, 0},
    };
    for (const auto& c : cases) {
#if defined(_WIN32)
        EXPECT_EQ(Orvex::FileNameStart(UTF16String(c.path)), c.onWindows);
#else
        EXPECT_EQ(Orvex::FileNameStart(UTF16String(c.path)), c.elsewhere);
#endif
    }
}

#if defined(_WIN32)
// A drive-relative image path is read from the drive's current folder, and
// its copy is named after what follows the drive.
TEST_F(TextureCopy, DriveRelativeImagePathIsCopiedUnderItsFileName) {
    const fs::path image = Image("wood.png", "wood");
    const std::string drive = image.root_name().u8string();
    ASSERT_EQ(drive.size(), 2u) << image;
    const fs::path previous = fs::current_path();
    fs::current_path(sources);
    MemoryMaterialTexture texture("t", Wide((drive + "wood.png").c_str()));
    const auto consumed = Consume(texture);
    fs::current_path(previous);

    EXPECT_EQ(consumed, ConsumptionKeepsObject);
    EXPECT_EQ(RelativePath("t"), "model/wood.png");
    EXPECT_EQ(ReadFile(folder / "wood.png"), "wood");
}
#endif

TEST_F(TextureCopy, NonAsciiNamesWorkInTheCLocale) {
    const fs::path outputFolder = dir.Path() / fs::u8path(u8"Ærø");
    fs::create_directories(outputFolder);
    const fs::path image = Image(u8"颜色/木纹 😀.png", "pixels");
    const CLocaleScope cLocale;

    Orvex::OBJConsumerImpl nonAscii(HostText(outputFolder / fs::u8path(u8"模型.obj")), &options);
    nonAscii.BeginProcess(nullptr, nullptr);
    MemoryMaterialTexture texture("t1", HostText(image));

    EXPECT_EQ(nonAscii.Consume(&texture), ConsumptionKeepsObject);
    EXPECT_EQ(Orvex::UTF8String(nonAscii.sceneCache->textureMap["t1"].relativePath).Str(),
              u8"模型/木纹 😀.png");
    EXPECT_EQ(ReadFile(outputFolder / fs::u8path(u8"模型/木纹 😀.png")), "pixels");
    nonAscii.EndProcess();
}

} // namespace

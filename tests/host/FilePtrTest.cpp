#include "FilePtr.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>

namespace Orvex {
namespace {

using orvex_test::ReadFile;
using orvex_test::TempDir;

TEST(FilePtr, WritesAndClosesWithSuccess) {
    TempDir dir;
    const std::string path = dir.File("out.txt");
    FilePtr file(UTF8String(path.c_str()), "w");
    ASSERT_NE(static_cast<FILE*>(file), nullptr);
    EXPECT_EQ(file.OpenError(), 0);
    std::fprintf(file, "v %f\n", 1.5);
    // Closing flushes the buffered text, so it has to come before ReadFile. It also leaves the
    // stream null, and a second Close returns false because nothing is open.
    EXPECT_TRUE(file.Close());
    EXPECT_EQ(static_cast<FILE*>(file), nullptr);
    EXPECT_FALSE(file.Close());
    EXPECT_EQ(ReadFile(path), "v 1.500000\n");
}

// A stream for writing has no stdio buffer: what a writer hands it is in the
// file at once, in the pieces the writer chose, for either kind of open.
TEST(FilePtr, WritesReachTheFileAsTheyAreGiven) {
    TempDir dir;
    for (const char* mode : {"w", "wx"}) {
        const std::string path = dir.File(std::string("out-") + mode + ".txt");
        FilePtr file(UTF8String(path.c_str()), mode);
        ASSERT_NE(static_cast<FILE*>(file), nullptr) << mode;
        std::fputs("piece\n", file);
        EXPECT_EQ(std::filesystem::file_size(path), 6u) << mode;
        EXPECT_TRUE(file.Close()) << mode;
    }
}

TEST(FilePtr, DestructorClosesTheFile) {
    TempDir dir;
    const std::string path = dir.File("out.txt");
    {
        // The inner scope destroys the FilePtr, without a call to Close, before the file is read
        // back.
        FilePtr file(UTF8String(path.c_str()), "w");
        ASSERT_NE(static_cast<FILE*>(file), nullptr);
        std::fputs("kept\n", file);
    }
    EXPECT_EQ(ReadFile(path), "kept\n");
}

TEST(FilePtr, NonAsciiPathSurvives) {
    TempDir dir;
    // "Würfel 😀.obj" in UTF-8.
    const char* const name = "W\xC3\xBCrfel \xF0\x9F\x98\x80.obj";
    // u8path and u8string keep the name in UTF-8 whatever the system's code page. The check at the
    // end looks the file up through std::filesystem, independently of FilePtr.
    const std::string path = (dir.Path() / std::filesystem::u8path(name)).u8string();
    FilePtr file(UTF8String(path.c_str()), "w");
    ASSERT_NE(static_cast<FILE*>(file), nullptr);
    std::fputs("x", file);
    ASSERT_TRUE(file.Close());
    EXPECT_TRUE(std::filesystem::exists(dir.Path() / std::filesystem::u8path(name)));
}

TEST(FilePtr, FailedOpenGivesNullAndTheReason) {
    TempDir dir;
    FilePtr missingFolder(UTF8String(dir.File("no/such/folder/out.obj").c_str()), "w");
    EXPECT_EQ(static_cast<FILE*>(missingFolder), nullptr);
    EXPECT_EQ(missingFolder.OpenError(), ENOENT);
    EXPECT_FALSE(missingFolder.Close());

    FilePtr missingFile(UTF8String(dir.File("absent.txt").c_str()), "r");
    EXPECT_EQ(static_cast<FILE*>(missingFile), nullptr);
    EXPECT_EQ(missingFile.OpenError(), ENOENT);
}

// "wx" makes a new file and touches nothing that is there already: neither a
// file nor what a symbolic link points to.
TEST(FilePtr, ExclusiveModeCreatesOnlyNewFiles) {
    TempDir dir;
    const std::string path = dir.File("new.obj");
    {
        FilePtr file(UTF8String(path.c_str()), "wx");
        ASSERT_NE(static_cast<FILE*>(file), nullptr);
        std::fputs("new\n", file);
        ASSERT_TRUE(file.Close());
    }
    EXPECT_EQ(ReadFile(path), "new\n");

    FilePtr again(UTF8String(path.c_str()), "wx");
    EXPECT_EQ(static_cast<FILE*>(again), nullptr);
    EXPECT_EQ(again.OpenError(), EEXIST);
    // The content is unchanged, so the refused open didn't truncate the file.
    EXPECT_EQ(ReadFile(path), "new\n");

    // The checks above need no links and have run by now, so the test returns instead of being
    // marked as skipped.
    if (!orvex_test::SymlinksAvailable()) {
        return;
    }
    const std::string link = dir.File("link.obj");
    // The link's target doesn't exist. Mode "w" would follow the link and create absent.obj;
    // exclusive creation fails on the link itself.
    std::filesystem::create_symlink(dir.Path() / "absent.obj", link);
    FilePtr throughLink(UTF8String(link.c_str()), "wx");
    EXPECT_EQ(static_cast<FILE*>(throughLink), nullptr);
    EXPECT_EQ(throughLink.OpenError(), EEXIST);
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "absent.obj"));
}

TEST(FilePtr, FullDeviceIsReportedAtClose) {
    // /dev/full is a Linux device that opens normally and refuses writes for lack of space. Where
    // it can't be opened, the test is skipped.
    FILE* probe = std::fopen("/dev/full", "w");
    if (probe == nullptr) {
        GTEST_SKIP() << "/dev/full is not available";
    }
    std::fclose(probe);
    FilePtr file("/dev/full", "w");
    ASSERT_NE(static_cast<FILE*>(file), nullptr);
    // The write lands in the stream's buffer; the device refuses it at the
    // flush.
    std::fputs("v 0.000000 0.000000 0.000000\n", file);
    EXPECT_FALSE(file.Close());
}

} // namespace
} // namespace Orvex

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
    EXPECT_TRUE(file.Close());
    EXPECT_EQ(static_cast<FILE*>(file), nullptr);
    EXPECT_FALSE(file.Close());
    EXPECT_EQ(ReadFile(path), "v 1.500000\n");
}

TEST(FilePtr, DestructorClosesTheFile) {
    TempDir dir;
    const std::string path = dir.File("out.txt");
    {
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

TEST(FilePtr, FullDeviceIsReportedAtClose) {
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

#include "import/RegularFileStream.h"

#include "TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <memory>

namespace orvex_test {
namespace {

namespace fs = std::filesystem;
using orvex_export::RegularFileStream;
using ::testing::HasSubstr;

std::unique_ptr<RegularFileStream> Opened(const fs::path& path, std::string& refusal) {
    return RegularFileStream::Open(boost::filesystem::path(path.string()), refusal);
}

TEST(RegularFileStream, ReadsSeeksAndTellsItsSize) {
    TempDir temp;
    WriteFile(temp.Path() / "lib.mtl", "newmtl m\n");
    std::string refusal;
    const auto stream = Opened(temp.Path() / "lib.mtl", refusal);
    ASSERT_NE(stream, nullptr) << refusal;
    EXPECT_EQ(stream->FileSize(), 9u);
    char bytes[16] = {};
    EXPECT_EQ(stream->Read(bytes, 1, sizeof(bytes)), 9u);
    EXPECT_STREQ(bytes, "newmtl m\n");
    EXPECT_EQ(stream->Seek(3, aiOrigin_SET), aiReturn_SUCCESS);
    EXPECT_EQ(stream->Tell(), 3u);
    EXPECT_EQ(stream->Read(bytes, 3, 1), 1u);
    EXPECT_EQ(std::string(bytes, 3), "mtl");
    EXPECT_EQ(stream->Write("x", 1, 1), 0u);
}

// Opened by a path that an earlier check found to be a regular file, in
// whose place something else was put since.
TEST(RegularFileStream, FifoNeitherBlocksNorOpens) {
#if defined(_WIN32)
    GTEST_SKIP() << "Windows has no FIFOs";
#else
    TempDir temp;
    const fs::path fifo = temp.Path() / "lib.mtl";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::string refusal;
    EXPECT_EQ(Opened(fifo, refusal), nullptr);
    EXPECT_EQ(refusal, "it is not a regular file");
#endif
}

TEST(RegularFileStream, RefusesLinksDevicesFoldersAndProcEntries) {
#if defined(_WIN32)
    GTEST_SKIP() << "Windows has no /dev or /proc, and Wine makes no symbolic links";
#endif
    TempDir temp;
    WriteFile(temp.Path() / "wood.png", "wood");
    fs::create_symlink(temp.Path() / "wood.png", temp.Path() / "link.png");
    for (const fs::path& path : {temp.Path() / "link.png", fs::path("/dev/null"), temp.Path(),
                                 fs::path("/proc/self/status"), temp.Path() / "none.png"}) {
        std::string refusal;
        EXPECT_EQ(Opened(path, refusal), nullptr) << path;
        EXPECT_FALSE(refusal.empty()) << path;
    }
    std::string refusal;
    Opened(temp.Path() / "link.png", refusal);
    EXPECT_EQ(refusal, "it is a symbolic link");
    Opened("/proc/self/status", refusal);
    EXPECT_EQ(refusal, "it is not a regular file");
}

} // namespace
} // namespace orvex_test

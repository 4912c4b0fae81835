// An export survives a crash of the machine right after it returns: on a
// loop-mounted XFS, shut down without its log flushed (xfs_io's "shutdown",
// what a power loss leaves), the files read back are the new export's,
// whole, not the empty files of a rename that reached the disk before the
// bytes. Runs only where the test can make and mount such a file system:
// Linux, as root, with xfsprogs installed; skipped with the reason elsewhere.

#include "HostText.h"
#include "TempDir.h"
#include "TestScenes.h"

#include "OBJConsumer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#if defined(__linux__)
#include <unistd.h>
#endif

namespace {

namespace fs = std::filesystem;
using namespace orvex_test;
using namespace Orvex;

// The shell's text for a path of the test's own making.
std::string Quoted(const fs::path& path) {
    std::string quoted = "'";
    for (const char c : path.string()) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

bool Succeeds(const std::string& command) {
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

// An XFS image mounted on a folder for as long as this lives.
class LoopXfs {
public:
    explicit LoopXfs(const fs::path& folder)
        : image_(folder / "xfs.img"), mountPoint_(folder / "mnt") {
        fs::create_directory(mountPoint_);
    }
    LoopXfs(const LoopXfs&) = delete;
    LoopXfs& operator=(const LoopXfs&) = delete;
    ~LoopXfs() { Unmount(); }

    // Empty, or why there is no file system to test on.
    std::string Make() {
        std::FILE* image = std::fopen(image_.c_str(), "wb");
        if (image == nullptr || std::fclose(image) != 0) {
            return "can't make the image file";
        }
        fs::resize_file(image_, 320u << 20);
        if (!Succeeds("mkfs.xfs -q -f " + Quoted(image_))) {
            return "mkfs.xfs failed";
        }
        return Mount() ? "" : "can't loop-mount an XFS image here";
    }
    bool Mount() {
        mounted_ = Succeeds("mount -o loop -t xfs " + Quoted(image_) + " " + Quoted(mountPoint_));
        return mounted_;
    }
    void Unmount() {
        if (mounted_) {
            Succeeds("umount " + Quoted(mountPoint_));
            mounted_ = false;
        }
    }
    // What a power loss does: the file system stops where it is, its log not
    // flushed, and every later access fails until it is mounted again.
    bool Crash() { return Succeeds("xfs_io -x -c shutdown " + Quoted(mountPoint_)); }
    const fs::path& MountPoint() const { return mountPoint_; }

private:
    fs::path image_;
    fs::path mountPoint_;
    bool mounted_ = false;
};

std::string WhyNoCrashTest() {
#if !defined(__linux__)
    return "loop-mounted XFS is a Linux test";
#else
    if (::geteuid() != 0) {
        return "mounting needs root";
    }
    if (!Succeeds("command -v mkfs.xfs") || !Succeeds("command -v xfs_io")) {
        return "xfsprogs (mkfs.xfs, xfs_io) is not installed";
    }
    return "";
#endif
}

// One part "Bracket" whose mesh and style are named after the export, so
// that the two exports' files differ.
void Export(const fs::path& output, const wchar_t* meshName, const wchar_t* styleName) {
    MemoryScene scene;
    AddTriangle(scene, "mesh", meshName);
    AddStyle(scene, "style", styleName);
    AddPart(scene, "part", L"Bracket", "mesh", "style");
    OBJConsumerOptions options;
    OBJConsumer consumer(HostText(output), &options);
    scene.Translate(consumer);
}

TEST(CrashDurability, ReExportJustBeforeACrashIsWholeAfterIt) {
    const std::string why = WhyNoCrashTest();
    if (!why.empty()) {
        GTEST_SKIP() << why;
    }
    TempDir temp;
    const fs::path reference = temp.Path() / "reference";
    fs::create_directory(reference);
    Export(reference / "model.obj", L"Second", L"Walnut");
    const std::string newObj = ReadFile(reference / "model.obj");
    const std::string newMtl = ReadFile(reference / "model.mtl");

    // A few rounds: whether the bytes or the name reach the disk first is
    // up to the file system's timing, which one round may not meet.
    for (int round = 0; round < 3; ++round) {
        LoopXfs xfs(temp.Path());
        const std::string failure = xfs.Make();
        if (!failure.empty()) {
            GTEST_SKIP() << failure;
        }
        const fs::path output = xfs.MountPoint() / "model.obj";
        Export(output, L"First", L"Oak");
        ASSERT_TRUE(Succeeds("sync -f " + Quoted(output)));
        Export(output, L"Second", L"Walnut");
        ASSERT_TRUE(xfs.Crash());
        xfs.Unmount();
        ASSERT_TRUE(xfs.Mount());

        EXPECT_EQ(ReadFile(output), newObj) << "round " << round;
        EXPECT_EQ(ReadFile(xfs.MountPoint() / "model.mtl"), newMtl) << "round " << round;
        xfs.Unmount();
        fs::remove(temp.Path() / "xfs.img");
    }
}

} // namespace

// The worker process that reads the model, as the real program runs it:
// with Landlock, a texture swapped for a link after its check can't be read
// through the link; with it switched off, and with it on, an ordinary export
// is the same and --help says which is in force. Linux only: Landlock, and
// the links the test swaps in.
#if defined(__linux__)

#include "ExportRun.h"
#include "TempDir.h"
#include "options/CommandLine.h"
#include "run/ProcessConfinement.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace orvex_test {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

// A 1x1 RGB PNG image.
const std::string pngImage("\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00"
                           "\x00\x00\x01\x00\x00\x00\x01\x08\x02\x00\x00\x00\x90\x77\x53\xde\x00"
                           "\x00\x00\x0c\x49\x44\x41\x54\x78\x9c\x63\xf8\xdf\xc0\x00\x00\x04\x01"
                           "\x01\x80\xc5\x2a\x18\x5d\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60"
                           "\x82",
                           69);
const std::string secretMarker = "ORVEX-SECRET";

// ORVEX_OBJ_EXPORT_LANDLOCK set for as long as this lives; the workers the
// test starts inherit it.
class LandlockSwitch {
public:
    explicit LandlockSwitch(bool on) {
        if (on) {
            unsetenv("ORVEX_OBJ_EXPORT_LANDLOCK");
        } else {
            setenv("ORVEX_OBJ_EXPORT_LANDLOCK", "off", 1);
        }
    }
    ~LandlockSwitch() { unsetenv("ORVEX_OBJ_EXPORT_LANDLOCK"); }
};

// T/model/model.obj with a textured triangle whose material's map is
// wood.png, T/model/wood.png, and T/outside/secret.png: an image the model
// may not reach, with the marker.
void MakeModel(const fs::path& root) {
    fs::create_directories(root / "model");
    fs::create_directories(root / "outside");
    fs::create_directories(root / "out");
    WriteFile(root / "model" / "model.obj", "mtllib model.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\n"
                                            "vt 0 0\nvt 1 0\nvt 0 1\nusemtl m\nf 1/1 2/2 3/3\n");
    WriteFile(root / "model" / "model.mtl", "newmtl m\nmap_Kd wood.png\n");
    WriteFile(root / "model" / "wood.png", pngImage);
    WriteFile(root / "outside" / "secret.png", pngImage + secretMarker);
}

// Whether any file below folder holds the marker.
bool HoldsTheSecret(const fs::path& folder) {
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file() &&
            ReadFile(entry.path()).find(secretMarker) != std::string::npos) {
            return true;
        }
    }
    return false;
}

// While exports run, another thread swaps wood.png, by renames, between the
// image and a link to the secret, over and over: whenever an export checks
// the image and copies the link, a worker without Landlock copies the
// secret. With Landlock, the worker can't open the link's target at all.
TEST(WorkerConfinement, TextureSwappedForALinkAfterItsCheckIsNeverRead) {
    if (orvex_export::LandlockAbi() < 1) {
        GTEST_SKIP() << "the kernel offers no Landlock";
    }
    const LandlockSwitch landlock(true);
    TempDir temp;
    const fs::path root = fs::canonical(temp.Path());
    MakeModel(root);
    std::atomic<bool> stop{false};
    std::thread swapper([&] {
        const fs::path image = root / "model" / "wood.png";
        const fs::path link = root / "model" / "wood.link";
        const fs::path copy = root / "model" / "wood.copy";
        while (!stop.load()) {
            std::error_code ignored;
            fs::remove(link, ignored);
            fs::create_symlink(root / "outside" / "secret.png", link, ignored);
            fs::rename(link, image, ignored);
            WriteFile(copy, pngImage);
            fs::rename(copy, image, ignored);
        }
    });
    int exported = 0;
    for (int i = 0; i < 40; ++i) {
        fs::remove_all(root / "out");
        fs::create_directories(root / "out");
        const ExportRun run = RunExport({"--quiet", (root / "model" / "model.obj").string(),
                                         (root / "out/model.obj").string()});
        exported += run.status == 0 ? 1 : 0;
        EXPECT_FALSE(HoldsTheSecret(root / "out")) << "run " << i << "\n" << run.err;
    }
    stop.store(true);
    swapper.join();
    // The swaps must not end every export before it gets to the texture.
    EXPECT_GT(exported, 0);
}

class WorkerLandlock : public ::testing::TestWithParam<bool> {};

// The same export, the texture copied, with the worker confined and not; and
// --help tells which of the two is in force.
TEST_P(WorkerLandlock, ExportsTheSameAndHelpSaysWhichIsInForce) {
    const bool on = GetParam();
    const LandlockSwitch landlock(on);
    TempDir temp;
    const fs::path root = fs::canonical(temp.Path());
    MakeModel(root);
    const ExportRun run =
        RunExport({"--texture-root", (root / "outside").string(),
                   (root / "model" / "model.obj").string(), (root / "out/model.obj").string()});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(ReadFile(root / "out" / "model" / "wood.png"), pngImage);
    EXPECT_EQ(ReadObj(root / "out" / "model.obj").shapes.size(), 1u);

    const std::string help = orvex_export::CommandLine::UsageText();
    if (on && orvex_export::LandlockAbi() >= 1) {
        EXPECT_THAT(help, HasSubstr("Landlock (ABI " + std::to_string(orvex_export::LandlockAbi()) +
                                    ") confines the worker"));
    } else {
        EXPECT_THAT(help, HasSubstr("No Landlock here"));
        EXPECT_THAT(help, Not(HasSubstr("confines the worker")));
    }
}

INSTANTIATE_TEST_SUITE_P(Switch, WorkerLandlock, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "On" : "Off");
                         });

} // namespace
} // namespace orvex_test

#endif

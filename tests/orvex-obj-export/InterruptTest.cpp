// The real program, interrupted while it writes a re-export over an earlier
// one, its worker process killed then, and a re-export onto a full file
// system: the earlier export must come through byte for byte, with no
// temporary file and no folder of embedded textures left behind. POSIX only: signals, and a tmpfs
// in a mount namespace of the test's own.
#if !defined(_WIN32)

#include "ExportCommand.h"
#include "ExportRun.h"
#include "TempDir.h"
#include "run/InterruptSignals.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <map>
#include <sstream>
#include <thread>

extern char** environ;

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

template <typename T> void Append(std::string& bytes, T value) {
    bytes.append(reinterpret_cast<const char*>(&value), sizeof(value));
}

// A binary glTF file of a side x side grid of vertices, two triangles per
// square, with texture coordinates and, when textured, an embedded PNG image
// as its base colour: big enough that writing it takes a while, and with an
// embedded texture for the export to extract.
std::string GridGlb(unsigned side, bool textured) {
    const std::uint64_t vertices = std::uint64_t{side} * side;
    const std::uint64_t indices = std::uint64_t{side - 1} * (side - 1) * 6;
    std::string buffer;
    for (unsigned y = 0; y < side; ++y) {
        for (unsigned x = 0; x < side; ++x) {
            Append(buffer, static_cast<float>(x));
            Append(buffer, static_cast<float>(y));
            Append(buffer, 0.0f);
        }
    }
    for (unsigned y = 0; y < side; ++y) {
        for (unsigned x = 0; x < side; ++x) {
            Append(buffer, static_cast<float>(x) / side);
            Append(buffer, static_cast<float>(y) / side);
        }
    }
    for (unsigned y = 0; y + 1 < side; ++y) {
        for (unsigned x = 0; x + 1 < side; ++x) {
            const std::uint32_t a = y * side + x;
            for (std::uint32_t index : {a, a + 1, a + side, a + 1, a + side + 1, a + side}) {
                Append(buffer, index);
            }
        }
    }
    const std::uint64_t imageOffset = buffer.size();
    buffer += pngImage;
    while (buffer.size() % 4 != 0) {
        buffer += '\0';
    }
    const std::string n = std::to_string(side - 1);
    std::string json =
        "{\"asset\":{\"version\":\"2.0\"},\"scene\":0,\"scenes\":[{\"nodes\":[0]}],"
        "\"nodes\":[{\"mesh\":0,\"name\":\"grid\"}],"
        "\"meshes\":[{\"primitives\":[{\"attributes\":{\"POSITION\":0,\"TEXCOORD_0\":1},"
        "\"indices\":2,\"material\":0}]}],"
        "\"materials\":[{\"pbrMetallicRoughness\":" +
        std::string(textured ? "{\"baseColorTexture\":{\"index\":0}}" : "{}") +
        "}],"
        "\"textures\":[{\"source\":0}],"
        "\"images\":[{\"bufferView\":3,\"mimeType\":\"image/png\"}],"
        "\"accessors\":["
        "{\"bufferView\":0,\"componentType\":5126,\"count\":" +
        std::to_string(vertices) + ",\"type\":\"VEC3\",\"min\":[0,0,0],\"max\":[" + n + "," + n +
        ",0]},"
        "{\"bufferView\":1,\"componentType\":5126,\"count\":" +
        std::to_string(vertices) +
        ",\"type\":\"VEC2\"},"
        "{\"bufferView\":2,\"componentType\":5125,\"count\":" +
        std::to_string(indices) +
        ",\"type\":\"SCALAR\"}],"
        "\"bufferViews\":["
        "{\"buffer\":0,\"byteOffset\":0,\"byteLength\":" +
        std::to_string(vertices * 12) +
        "},"
        "{\"buffer\":0,\"byteOffset\":" +
        std::to_string(vertices * 12) + ",\"byteLength\":" + std::to_string(vertices * 8) +
        "},"
        "{\"buffer\":0,\"byteOffset\":" +
        std::to_string(vertices * 20) + ",\"byteLength\":" + std::to_string(indices * 4) +
        "},"
        "{\"buffer\":0,\"byteOffset\":" +
        std::to_string(imageOffset) + ",\"byteLength\":" + std::to_string(pngImage.size()) +
        "}],"
        "\"buffers\":[{\"byteLength\":" +
        std::to_string(buffer.size()) + "}]}";
    while (json.size() % 4 != 0) {
        json += ' ';
    }
    std::string glb;
    Append(glb, std::uint32_t{0x46546C67});
    Append(glb, std::uint32_t{2});
    Append(glb, static_cast<std::uint32_t>(12 + 8 + json.size() + 8 + buffer.size()));
    Append(glb, static_cast<std::uint32_t>(json.size()));
    Append(glb, std::uint32_t{0x4E4F534A});
    glb += json;
    Append(glb, static_cast<std::uint32_t>(buffer.size()));
    Append(glb, std::uint32_t{0x004E4942});
    glb += buffer;
    return glb;
}

// Every file below folder with its content.
std::map<fs::path, std::string> Contents(const fs::path& folder) {
    std::map<fs::path, std::string> contents;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) {
            contents[fs::relative(entry.path(), folder)] = ReadFile(entry.path());
        }
    }
    return contents;
}

bool HasTemporaryFile(const fs::path& folder) {
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().filename().string().find(".orvex-tmp-") != std::string::npos) {
            return true;
        }
    }
    return false;
}

// The earlier export: a textured triangle exported to out/model.obj.
void ExportEarlier(const fs::path& root) {
    fs::create_directories(root / "earlier");
    WriteFile(root / "earlier" / "model.obj", "mtllib model.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\n"
                                              "vt 0 0\nvt 1 0\nvt 0 1\nusemtl m\nf 1/1 2/2 3/3\n");
    WriteFile(root / "earlier" / "model.mtl", "newmtl m\nKd 1 0 0\nmap_Kd wood.png\n");
    WriteFile(root / "earlier" / "wood.png", pngImage);
    const ExportRun run = RunExport({(root / "earlier" / "model.obj").string(),
                                     (root / "out" / "model.obj").string(), "--quiet"});
    ASSERT_EQ(run.status, 0) << run.err;
}

// Standard error that takes the first part's progress line for a Ctrl+C.
class InterruptAfterFirstPart : public std::stringbuf {
protected:
    int sync() override {
        if (str().find("[1/") != std::string::npos) {
            orvex_export::InterruptSignals::Simulate(SIGINT);
        }
        return std::stringbuf::sync();
    }
};

// Interrupted after its first part file, a per-part export put none of its
// files in place (they go in together as the run ends): its line says so,
// and its report lists no OBJ file and counts none.
TEST(InterruptedExport, LineCountsTheOBJFilesWritten) {
    TempDir temp;
    InterruptAfterFirstPart errBuffer;
    std::ostream err(&errBuffer);
    std::ostringstream out;
    const int status = orvex_export::ExportCommand::Run(
        {"--per-part", "--report", temp.File("report.json"), TestModel("FBX/cubes_with_names.fbx"),
         temp.File("cubes.obj")},
        out, err, true);
    orvex_export::InterruptSignals::Reset();
    EXPECT_EQ(status, 130) << errBuffer.str();
    EXPECT_THAT(errBuffer.str(), HasSubstr("interrupted by SIGINT: no part file was written, "
                                           "those of '" +
                                           temp.File("cubes.obj") + "' were left as they were"));
    std::size_t objFiles = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(temp.Path())) {
        objFiles += entry.path().extension() == ".obj" ? 1 : 0;
    }
    EXPECT_EQ(objFiles, 0u);
    EXPECT_FALSE(HasTemporaryFile(temp.Path()));
    const std::string report = ReadFile(temp.Path() / "report.json");
    EXPECT_THAT(report, Not(HasSubstr("\"kind\":\"obj\""))) << report;
    EXPECT_THAT(report, HasSubstr("\"objFiles\":0")) << report;
}

// The signal, and whether it comes twice at once, as a terminal's Ctrl+C
// and timeout(1) deliver it.
struct Interrupt {
    int sig;
    bool twice;
};

class InterruptedReexport : public ::testing::TestWithParam<Interrupt> {};

// Starts the real program re-exporting T/grid.glb over the earlier export in
// T/out, its standard error into T/stderr.txt and its temporary files in
// T/tmp, and waits until it writes the new OBJ file. Gives its process id, 0
// (with a failure) when it ended before.
pid_t StartReexportAndAwaitWriting(const fs::path& root) {
    const std::string program = ORVEX_OBJ_EXPORT_PROGRAM;
    const std::string input = (root / "grid.glb").string();
    const std::string output = (root / "out" / "model.obj").string();
    const std::string errFile = (root / "stderr.txt").string();
    std::vector<char*> argv = {const_cast<char*>(program.c_str()), const_cast<char*>(input.c_str()),
                               const_cast<char*>(output.c_str()), nullptr};
    // The program's own folder of temporary files, to see what it leaves.
    const std::string tmpdir = "TMPDIR=" + (root / "tmp").string();
    std::vector<char*> envp;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        if (std::strncmp(*variable, "TMPDIR=", 7) != 0) {
            envp.push_back(*variable);
        }
    }
    envp.push_back(const_cast<char*>(tmpdir.c_str()));
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    pid_t pid = 0;
    EXPECT_EQ(posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(5);
    while (!HasTemporaryFile(root / "out")) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            ADD_FAILURE() << "ended before it was signalled:\n" << ReadFile(errFile);
            return 0;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            ADD_FAILURE() << "never began to write";
            return 0;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return pid;
}

// The earlier export's files in T/out as they were, and new ones only the
// images the run copied into the texture folder, whole; no temporary file
// and no folder of embedded textures left.
void ExpectTheEarlierExport(const fs::path& root, const std::map<fs::path, std::string>& earlier) {
    std::map<fs::path, std::string> after = Contents(root / "out");
    for (const auto& [path, content] : earlier) {
        EXPECT_EQ(after[path], content) << path;
        after.erase(path);
    }
    for (const auto& [path, content] : after) {
        EXPECT_EQ(path.parent_path(), "model") << path;
        EXPECT_EQ(content, pngImage) << path;
    }
    EXPECT_FALSE(HasTemporaryFile(root / "out"));
    EXPECT_TRUE(fs::is_empty(root / "tmp")) << "the embedded textures' folder was left";
}

TEST_P(InterruptedReexport, KeepsTheEarlierExportAndLeavesNoTemporaryFile) {
    const int sig = GetParam().sig;
    TempDir temp;
    const fs::path& root = temp.Path();
    fs::create_directories(root / "out");
    fs::create_directories(root / "tmp");
    ExportEarlier(root);
    const std::map<fs::path, std::string> earlier = Contents(root / "out");
    WriteFile(root / "grid.glb", GridGlb(700, true));

    const std::string errFile = (root / "stderr.txt").string();
    const pid_t pid = StartReexportAndAwaitWriting(root);
    ASSERT_NE(pid, 0);
    int status = 0;
    ASSERT_EQ(kill(pid, sig), 0);
    if (GetParam().twice) {
        // Late enough for the handler to have run for the first one.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ASSERT_EQ(kill(pid, sig), 0);
    }
    ASSERT_EQ(waitpid(pid, &status, 0), pid);

    const std::string err = ReadFile(errFile);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status) << "\n" << err;
    EXPECT_EQ(WEXITSTATUS(status), 128 + sig) << err;
    EXPECT_THAT(err, HasSubstr(sig == SIGINT ? "interrupted by SIGINT" : "interrupted by SIGTERM"));
    EXPECT_THAT(err, HasSubstr("was left as it was"));
    // Every file of the earlier export as it was; new are only the images
    // the run copied into the texture folder before the signal, whole.
    ExpectTheEarlierExport(root, earlier);
}

INSTANTIATE_TEST_SUITE_P(Signals, InterruptedReexport,
                         ::testing::Values(Interrupt{SIGINT, false}, Interrupt{SIGTERM, false},
                                           Interrupt{SIGINT, true}, Interrupt{SIGTERM, true}),
                         [](const ::testing::TestParamInfo<Interrupt>& info) {
                             return std::string(info.param.sig == SIGINT ? "Sigint" : "Sigterm") +
                                    (info.param.twice ? "TwiceAtOnce" : "");
                         });

// The program's worker, the process that reads and writes, dies while it
// writes the new OBJ file, as a reader that crashes or a kill would end it:
// the program says so in one line with the cause and status 1, removes the
// temporary files the worker left, and the earlier export stays.
class KilledWorker : public ::testing::TestWithParam<int> {};

TEST_P(KilledWorker, ReexportKeepsTheEarlierExportAndLeavesNoTemporaryFile) {
    const int sig = GetParam();
    TempDir temp;
    const fs::path& root = temp.Path();
    fs::create_directories(root / "out");
    fs::create_directories(root / "tmp");
    ExportEarlier(root);
    const std::map<fs::path, std::string> earlier = Contents(root / "out");
    WriteFile(root / "grid.glb", GridGlb(700, true));

    const pid_t pid = StartReexportAndAwaitWriting(root);
    ASSERT_NE(pid, 0);
    // The worker is the program's one child.
    const std::string children =
        ReadFile("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children");
    const pid_t worker = static_cast<pid_t>(std::atol(children.c_str()));
    ASSERT_GT(worker, 0) << "no worker: '" << children << "'";
    ASSERT_EQ(kill(worker, sig), 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);

    const std::string err = ReadFile(root / "stderr.txt");
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status) << "\n" << err;
    EXPECT_EQ(WEXITSTATUS(status), 1) << err;
    EXPECT_THAT(err, HasSubstr("error: cannot export '" + (root / "grid.glb").string() +
                               "': crashed: the export ended with " +
                               (sig == SIGSEGV ? "SIGSEGV" : "SIGKILL")));
    ExpectTheEarlierExport(root, earlier);
}

INSTANTIATE_TEST_SUITE_P(Signals, KilledWorker, ::testing::Values(SIGSEGV, SIGKILL),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(info.param == SIGSEGV ? "Sigsegv" : "Sigkill");
                         });

// In a child process with a mount namespace of its own: a 1 MiB tmpfs holds
// the earlier export, and a re-export of a model several times that size
// fills it. Exits 77 when the tmpfs can't be mounted, 1 with the reasons in
// `report` when something is wrong, 0 otherwise.
int ReexportOntoFullDisk(const fs::path& root, const fs::path& report) {
    if (unshare(CLONE_NEWNS) != 0 ||
        mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        return 77;
    }
    const fs::path disk = root / "disk";
    fs::create_directories(disk);
    if (mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=1m") != 0) {
        return 77;
    }
    std::string problems;
    fs::create_directories(disk / "out");
    fs::create_directories(root / "earlier");
    WriteFile(root / "earlier" / "model.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
    const ExportRun earlierRun = RunExport({(root / "earlier" / "model.obj").string(),
                                            (disk / "out" / "model.obj").string(), "--quiet"});
    const std::map<fs::path, std::string> earlier = Contents(disk / "out");
    WriteFile(root / "grid.glb", GridGlb(300, false));
    const ExportRun run =
        RunExport({(root / "grid.glb").string(), (disk / "out" / "model.obj").string(), "--quiet"});
    if (earlierRun.status != 0 || earlier.empty()) {
        problems += "the earlier export failed: " + earlierRun.err;
    }
    // 3: an output that can't be written.
    if (run.status != 3 || run.err.find("error: ") == std::string::npos) {
        problems +=
            "the re-export did not fail with one error line: " + std::to_string(run.status) + " " +
            run.err;
    }
    if (Contents(disk / "out") != earlier) {
        problems += "the earlier export changed\n";
    }
    if (HasTemporaryFile(disk / "out")) {
        problems += "a temporary file was left\n";
    }
    umount(disk.c_str());
    WriteFile(report, problems);
    return problems.empty() ? 0 : 1;
}

TEST(FullDisk, ReexportKeepsTheEarlierExport) {
    TempDir temp;
    const fs::path report = temp.Path() / "report.txt";
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        _exit(ReexportOntoFullDisk(temp.Path(), report));
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77) {
        GTEST_SKIP() << "this machine does not let the test mount a tmpfs in a mount namespace "
                        "of its own (needs CAP_SYS_ADMIN)";
    }
    EXPECT_EQ(WEXITSTATUS(status), 0) << ReadFile(report);
}

// In a child process: the first signal is only recorded, the same signal or
// the other one again at once is taken for the same interrupt, and one a
// second later ends the process by that signal.
TEST(InterruptSignals, RepeatAtOnceIsTheSameInterruptALaterOneEndsTheProcess) {
    for (const int sig : {SIGINT, SIGTERM}) {
        for (const bool later : {false, true}) {
            const pid_t pid = fork();
            ASSERT_GE(pid, 0) << std::strerror(errno);
            if (pid == 0) {
                const orvex_export::InterruptSignals interrupts;
                raise(sig);
                if (later) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
                    raise(sig);
                    _exit(2);
                }
                raise(sig);
                raise(sig == SIGINT ? SIGTERM : SIGINT);
                _exit(orvex_export::InterruptSignals::Received() == sig ? 0 : 1);
            }
            int status = 0;
            ASSERT_EQ(waitpid(pid, &status, 0), pid);
            if (later) {
                ASSERT_TRUE(WIFSIGNALED(status)) << sig << ": exit status " << WEXITSTATUS(status);
                EXPECT_EQ(WTERMSIG(status), sig);
            } else {
                ASSERT_TRUE(WIFEXITED(status)) << sig << ": ended by signal " << WTERMSIG(status);
                EXPECT_EQ(WEXITSTATUS(status), 0) << sig;
            }
        }
    }
}

// Started with SIGINT ignored, as a shell starts a background job: SIGINT
// stays ignored, SIGTERM is still recorded.
TEST(InterruptSignals, InheritedIgnoredSignalStaysIgnored) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0) << std::strerror(errno);
    if (pid == 0) {
        signal(SIGINT, SIG_IGN);
        {
            const orvex_export::InterruptSignals interrupts;
            raise(SIGINT);
            if (orvex_export::InterruptSignals::Received() != 0) {
                _exit(1);
            }
            raise(SIGTERM);
            if (orvex_export::InterruptSignals::Received() != SIGTERM) {
                _exit(2);
            }
        }
        struct sigaction after = {};
        sigaction(SIGINT, nullptr, &after);
        _exit(after.sa_handler == SIG_IGN ? 0 : 3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

} // namespace
} // namespace orvex_test

#endif

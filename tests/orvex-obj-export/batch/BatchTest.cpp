// The batch mode end to end: the program (its test copy, whose workers can
// be made to crash or hang on a model named in the environment) converting
// folders of assimp-testmodels models, each in a process of its own.
#include "ExportRun.h"
#include "TempDir.h"
#include "batch/BatchCommand.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

extern char** environ;

namespace orvex_test {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;
using ::testing::HasSubstr;
using ::testing::Not;

// The environment a test's child process gets: this process's, without
// the test hooks' variables, with extra set.
std::vector<std::string> ChildEnvironment(std::vector<std::string> extra) {
    for (char** variable = environ; *variable != nullptr; ++variable) {
        if (std::strncmp(*variable, "ORVEX_OBJ_EXPORT_TEST_", 22) != 0) {
            extra.push_back(*variable);
        }
    }
    return extra;
}

// texts as an argv or envp array; valid while texts live unchanged.
std::vector<char*> NullTerminated(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& text : texts) {
        pointers.push_back(text.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

// make-manifest.sh lists the models through the program under test.
const std::string manifestExporter = std::string("ORVEX_OBJ_EXPORT=") + ORVEX_OBJ_EXPORT_PROGRAM;

// The program started with arguments and the environment variables extra
// set, its standard output and error into files below folder.
class Program {
public:
    Program(const fs::path& folder, const std::vector<std::string>& arguments,
            const std::vector<std::string>& extra = {},
            const std::string& program = ORVEX_OBJ_EXPORT_PROGRAM)
        : outFile_(folder / "stdout.txt"), errFile_(folder / "stderr.txt") {
        std::vector<std::string> texts = {program};
        texts.insert(texts.end(), arguments.begin(), arguments.end());
        const std::vector<char*> argv = NullTerminated(texts);
        std::vector<std::string> environment = ChildEnvironment(extra);
        const std::vector<char*> envp = NullTerminated(environment);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, outFile_.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions, 2, errFile_.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        started_ = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0;
        posix_spawn_file_actions_destroy(&actions);
        EXPECT_TRUE(started_) << program;
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;
    ~Program() {
        if (started_ && !ended_) {
            kill(pid_, SIGKILL);
            Wait();
        }
    }

    // The exit status; -1 for a process ended by a signal.
    int Wait() {
        if (started_ && !ended_) {
            int status = 0;
            while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
            }
            ended_ = true;
            status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        return status_;
    }
    void Signal(int sig) const { kill(pid_, sig); }
    pid_t Id() const { return pid_; }
    std::string Out() const { return ReadFile(outFile_); }
    std::string Err() const { return ReadFile(errFile_); }

private:
    fs::path outFile_;
    fs::path errFile_;
    pid_t pid_ = 0;
    bool started_ = false;
    bool ended_ = false;
    int status_ = -1;
};

void Copy(const std::string& model, const fs::path& to) {
    fs::create_directories(to.parent_path());
    fs::copy_file(TestModel(model), to, fs::copy_options::overwrite_existing);
}

// A textured glTF with its buffer and image, an OBJ with its MTL file and a
// PLY, in folders of their own below in.
void CopyGoodModels(const fs::path& in) {
    Copy("glTF2/BoxTextured-glTF/BoxTextured.gltf", in / "gl" / "BoxTextured.gltf");
    Copy("glTF2/BoxTextured-glTF/BoxTextured0.bin", in / "gl" / "BoxTextured0.bin");
    Copy("glTF2/BoxTextured-glTF/CesiumLogoFlat.png", in / "gl" / "CesiumLogoFlat.png");
    Copy("OBJ/cube_usemtl.obj", in / "sub" / "cube_usemtl.obj");
    Copy("OBJ/cube_usemtl.mtl", in / "sub" / "cube_usemtl.mtl");
    Copy("PLY/cube.ply", in / "cube.ply");
}

// The lines of a JSON Lines file, each parsed.
std::vector<json> Records(const fs::path& file) {
    std::vector<json> records;
    for (const std::string& line : Lines(ReadFile(file))) {
        records.push_back(json::parse(line));
    }
    return records;
}

// Every file below folder by its relative path, with its content; the
// reports, which hold paths and times, left out.
std::map<fs::path, std::string> Outputs(const fs::path& folder) {
    std::map<fs::path, std::string> contents;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        const bool report =
            name.size() > 12 && name.compare(name.size() - 12, 12, ".report.json") == 0;
        if (entry.is_regular_file() && !report && name != "orvex-obj-export.jsonl") {
            contents[fs::relative(entry.path(), folder)] = ReadFile(entry.path());
        }
    }
    return contents;
}

// One model that can't be read and one whose worker dies by SIGABRT among
// three that convert: the others are converted, mirrored, and each of the
// five has its record, in the order of their paths.
TEST(BatchTest, FailingAndCrashingModelsFailAloneAndEveryModelIsReported) {
    TempDir temp;
    const fs::path in = temp.Path() / "in";
    const fs::path out = temp.Path() / "out";
    CopyGoodModels(in);
    WriteFile(in / "sub" / "broken.ply",
              "ply\nformat ascii 1.0\nelement vertex 99999999\nproperty float x\nend_header\n0\n");
    Copy("PLY/cube.ply", in / "sub" / "deeper" / "crash.ply");
    Program batch(temp.Path(), {"--out-dir", out.string(), "--jobs", "3", in.string()},
                  {"ORVEX_OBJ_EXPORT_TEST_CRASH=crash.ply"});
    ASSERT_EQ(batch.Wait(), 1) << batch.Err();

    const std::string err = batch.Err();
    EXPECT_THAT(err, HasSubstr("error: the export of '" + (in / "sub/deeper/crash.ply").string() +
                               "' crashed: its process was ended by SIGABRT"));
    EXPECT_THAT(err, HasSubstr("broken.ply"));
    EXPECT_THAT(err, Not(HasSubstr("\r"))) << "a progress line on a pipe";
    EXPECT_THAT(batch.Out(), HasSubstr("5 models: 3 converted, 0 skipped, 2 failed"));

    for (const char* obj : {"cube.obj", "gl/BoxTextured.obj", "sub/cube_usemtl.obj"}) {
        const ObjContent content = ReadObj(out / obj);
        EXPECT_FALSE(content.shapes.empty()) << obj;
        EXPECT_FALSE(content.materials.empty()) << obj;
    }
    const ObjContent textured = ReadObj(out / "gl" / "BoxTextured.obj");
    ASSERT_EQ(textured.materials.size(), 1u);
    EXPECT_EQ(textured.materials[0].diffuse_texname, "BoxTextured/CesiumLogoFlat.png");
    EXPECT_EQ(ReadFile(out / "gl" / "BoxTextured" / "CesiumLogoFlat.png"),
              ReadFile(in / "gl" / "CesiumLogoFlat.png"));
    EXPECT_FALSE(fs::exists(out / "sub" / "broken.obj"));
    EXPECT_FALSE(fs::exists(out / "sub" / "deeper" / "crash.obj"));

    const std::vector<json> records = Records(out / "orvex-obj-export.jsonl");
    ASSERT_EQ(records.size(), 6u);
    struct Expected {
        const char* input;
        const char* output;
        const char* status;
        int exitCode;
        const char* errorKind;
    };
    const Expected expected[] = {
        {"cube.ply", "cube.obj", "exported", 0, nullptr},
        {"gl/BoxTextured.gltf", "gl/BoxTextured.obj", "exported", 0, nullptr},
        {"sub/broken.ply", "sub/broken.obj", "failed", 1, "input"},
        {"sub/cube_usemtl.obj", "sub/cube_usemtl.obj", "exported", 0, nullptr},
        {"sub/deeper/crash.ply", "sub/deeper/crash.obj", "failed", 1, "crashed"},
    };
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const json& record = records[i];
        SCOPED_TRACE(expected[i].input);
        EXPECT_EQ(record["format"], "orvex-obj-export report");
        EXPECT_EQ(record["input"], (in / expected[i].input).string());
        EXPECT_EQ(record["output"], (out / expected[i].output).string());
        EXPECT_EQ(record["status"], expected[i].status);
        EXPECT_EQ(record["exitCode"], expected[i].exitCode);
        EXPECT_EQ(record["inputBytes"], fs::file_size(in / expected[i].input));
        if (expected[i].errorKind != nullptr) {
            EXPECT_EQ(record["error"]["kind"], expected[i].errorKind);
        } else {
            EXPECT_FALSE(record["files"].empty());
            EXPECT_GT(record["peakMemoryBytes"].get<std::uint64_t>(), 0u);
        }
        // The same record beside the model's output.
        EXPECT_EQ(json::parse(ReadFile(out / (std::string(expected[i].output) + ".report.json"))),
                  record);
    }
    EXPECT_THAT(records[4]["error"]["message"].get<std::string>(), HasSubstr("SIGABRT"));
    const json& summary = records[5];
    EXPECT_EQ(summary["format"], "orvex-obj-export batch summary");
    EXPECT_EQ(summary["models"], 5);
    EXPECT_EQ(summary["converted"], 3);
    EXPECT_EQ(summary["failed"], 2);
    EXPECT_EQ(summary["skipped"], 0);
    EXPECT_EQ(summary["notRun"], 0);
    EXPECT_EQ(summary["exitCode"], 1);
}

// Converting one model at a time or three at once writes the same files.
TEST(BatchTest, OneJobAndThreeJobsWriteIdenticalFiles) {
    TempDir temp;
    const fs::path in = temp.Path() / "in";
    CopyGoodModels(in);
    Copy("OBJ/spider.obj", in / "sub" / "spider" / "spider.obj");
    Copy("OBJ/spider.mtl", in / "sub" / "spider" / "spider.mtl");
    Copy("OBJ/SpiderTex.jpg", in / "sub" / "spider" / "SpiderTex.jpg");
    Copy("OBJ/drkwood2.jpg", in / "sub" / "spider" / "drkwood2.jpg");
    Copy("OBJ/engineflare1.jpg", in / "sub" / "spider" / "engineflare1.jpg");
    std::map<fs::path, std::string> written[2];
    const char* const jobs[] = {"1", "3"};
    for (int run = 0; run < 2; ++run) {
        const fs::path out = temp.Path() / (std::string("out") + jobs[run]);
        Program batch(temp.Path(), {"--jobs", jobs[run], in.string(), "--out-dir", out.string()});
        ASSERT_EQ(batch.Wait(), 0) << batch.Err();
        written[run] = Outputs(out);
    }
    EXPECT_EQ(written[0].size(), 12u);
    EXPECT_EQ(written[0], written[1]);
}

// Cyrillic, CJK and emoji in the input folder, the model's name, OUT and the
// --report file reach the workers and the records as given.
TEST(BatchTest, NonAsciiPathsSurviveTheWorkers) {
    TempDir temp;
    const fs::path in = temp.Path() / fs::u8path(u8"модели 模型 🚚");
    Copy("PLY/cube.ply", in / fs::u8path(u8"куб-立方体-🧊.ply"));
    const fs::path out = temp.Path() / fs::u8path(u8"выход 出力 📦");
    const fs::path records = temp.Path() / fs::u8path(u8"отчёты-报告 📄.jsonl");
    Program batch(temp.Path(),
                  {"--out-dir", out.u8string(), "--report", records.u8string(), in.u8string()});
    ASSERT_EQ(batch.Wait(), 0) << batch.Err();
    const fs::path obj = out / fs::u8path(u8"куб-立方体-🧊.obj");
    EXPECT_TRUE(fs::is_regular_file(obj));
    EXPECT_TRUE(fs::is_regular_file(out / fs::u8path(u8"куб-立方体-🧊.obj.report.json")));
    const std::vector<json> lines = Records(records);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["input"], (in / fs::u8path(u8"куб-立方体-🧊.ply")).u8string());
    EXPECT_EQ(lines[0]["output"], obj.u8string());
    EXPECT_EQ(lines[0]["status"], "exported");
    EXPECT_FALSE(fs::exists(out / "orvex-obj-export.jsonl"));
}

// Without --threads, the models converted at once share the hardware's
// threads, at least one each and at most 4, as a single export takes.
TEST(BatchTest, WorkersShareTheHardwareThreads) {
    struct Case {
        unsigned hardware;
        std::size_t jobs;
        std::size_t models;
        unsigned threads;
    };
    const Case cases[] = {
        {15, 15, 100, 1}, // the default --jobs, one per core
        {15, 15, 1, 4},   // one model: as a single export
        {8, 3, 2, 4},     // fewer models than jobs
        {16, 2, 10, 4},   // never more than 4
        {16, 4, 10, 4},   // 16 / 4
        {15, 4, 10, 3},   // 15 / 4, rounded down
        {4, 32, 100, 1},  // more jobs than cores
        {1, 1, 1, 1},     // one core
        {0, 2, 5, 1},     // the hardware doesn't tell
    };
    for (const Case& c : cases) {
        EXPECT_EQ(orvex_export::BatchCommand::WorkerWriterThreads(c.hardware, c.jobs, c.models),
                  c.threads)
            << c.hardware << " hardware threads, " << c.jobs << " jobs, " << c.models << " models";
    }
}

// What --skip-existing leaves out after a batch was stopped by SIGTERM while
// its third model converted: the two that had converted, and after that
// only models whose input and files are as the report lists them.
TEST(BatchTest, SkipExistingAfterInterruptedBatchConvertsOnlyWhatIsMissing) {
    TempDir temp;
    const fs::path in = temp.Path() / "in";
    const fs::path out = temp.Path() / "out";
    Copy("PLY/cube.ply", in / "1-cube.ply");
    Copy("OBJ/cube_usemtl.obj", in / "2-cube.obj");
    Copy("OBJ/cube_usemtl.mtl", in / "cube_usemtl.mtl");
    Copy("PLY/cube.ply", in / "3-hang.ply");
    Copy("PLY/cube_uv.ply", in / "4-cube.ply");
    const std::vector<std::string> arguments = {"--out-dir", out.string(),      "--jobs",
                                                "1",         "--skip-existing", in.string()};
    {
        Program batch(temp.Path(), arguments, {"ORVEX_OBJ_EXPORT_TEST_HANG=3-hang.ply"});
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        while (!fs::exists(out / "2-cube.obj.report.json")) {
            ASSERT_LT(std::chrono::steady_clock::now(), deadline) << batch.Err();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // The third model's worker hangs until it is signalled.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        batch.Signal(SIGTERM);
        ASSERT_EQ(batch.Wait(), 143) << batch.Err();
        EXPECT_THAT(batch.Err(), HasSubstr("interrupted by SIGTERM: 2 models not converted"));
        const std::vector<json> records = Records(out / "orvex-obj-export.jsonl");
        ASSERT_EQ(records.size(), 4u);
        EXPECT_EQ(records[2]["status"], "interrupted");
        EXPECT_EQ(records[2]["exitCode"], 143);
        EXPECT_EQ(records[3]["interrupted"], true);
        EXPECT_EQ(records[3]["notRun"], 1);
        EXPECT_FALSE(fs::exists(out / "4-cube.obj"));
    }
    const auto skippedIn = [&](const std::vector<json>& records) {
        std::vector<bool> skipped;
        for (std::size_t i = 0; i + 1 < records.size(); ++i) {
            skipped.push_back(records[i].value("skipped", false));
            EXPECT_EQ(records[i]["exitCode"], 0) << records[i];
        }
        return skipped;
    };
    const fs::file_time_type firstWritten = fs::last_write_time(out / "1-cube.obj");
    {
        Program batch(temp.Path(), arguments);
        ASSERT_EQ(batch.Wait(), 0) << batch.Err();
        EXPECT_THAT(batch.Out(), HasSubstr("4 models: 2 converted, 2 skipped, 0 failed"));
        EXPECT_EQ(skippedIn(Records(out / "orvex-obj-export.jsonl")),
                  (std::vector<bool>{true, true, false, false}));
        EXPECT_EQ(fs::last_write_time(out / "1-cube.obj"), firstWritten);
        ReadObj(out / "4-cube.obj");
    }
    // A changed input, a written file of another size and a missing one are
    // converted again; the fourth model stands.
    WriteFile(in / "1-cube.ply", ReadFile(in / "1-cube.ply") + "\n");
    WriteFile(out / "2-cube.mtl", ReadFile(out / "2-cube.mtl") + "# edited\n");
    fs::remove(out / "3-hang.obj");
    {
        Program batch(temp.Path(), arguments);
        ASSERT_EQ(batch.Wait(), 0) << batch.Err();
        EXPECT_EQ(skippedIn(Records(out / "orvex-obj-export.jsonl")),
                  (std::vector<bool>{false, false, false, true}));
    }
}

// The program on a pseudo-terminal of its own, as the leader of the
// terminal's process group: what it shows there, read as it comes.
class OnTerminal {
public:
    OnTerminal(std::vector<std::string> arguments, const std::string& variable) {
        const std::vector<char*> argv = NullTerminated(arguments);
        std::vector<std::string> environment = ChildEnvironment({variable});
        const std::vector<char*> envp = NullTerminated(environment);
        pid_ = forkpty(&terminal_, nullptr, nullptr, nullptr);
        if (pid_ == 0) {
            execve(argv[0], argv.data(), envp.data());
            _exit(127);
        }
        EXPECT_GE(pid_, 0) << "forkpty: " << std::strerror(errno);
    }
    OnTerminal(const OnTerminal&) = delete;
    OnTerminal& operator=(const OnTerminal&) = delete;
    ~OnTerminal() {
        if (pid_ > 0 && !ended_) {
            kill(-pid_, SIGKILL);
            Wait();
        }
        if (terminal_ >= 0) {
            close(terminal_);
        }
    }

    // Reads until text shows or a minute has passed; whether it showed.
    bool ReadUntil(const std::string& text) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (shown_.find(text) == std::string::npos) {
            if (std::chrono::steady_clock::now() > deadline || !ReadSome(100)) {
                return false;
            }
        }
        return true;
    }
    // Ctrl+C: SIGINT to every process of the terminal's group.
    void Interrupt() const { kill(-pid_, SIGINT); }
    // Reads until every process on the terminal has closed it (EIO), then
    // gives the exit status; -1 for a process ended by a signal.
    int Wait() {
        while (ReadSome(-1)) {
        }
        int status = 0;
        while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        ended_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    const std::string& Shown() const { return shown_; }

private:
    // Waits up to timeout milliseconds (-1: no limit) for output; false at
    // the terminal's end.
    bool ReadSome(int timeout) {
        pollfd ready = {terminal_, POLLIN, 0};
        const int polled = poll(&ready, 1, timeout);
        if (polled <= 0) {
            return polled == 0 || errno == EINTR;
        }
        char buffer[4096];
        const ssize_t got = read(terminal_, buffer, sizeof buffer);
        if (got > 0) {
            shown_.append(buffer, static_cast<std::size_t>(got));
            return true;
        }
        return got < 0 && errno == EINTR;
    }

    int terminal_ = -1;
    pid_t pid_ = -1;
    bool ended_ = false;
    std::string shown_;
};

// A model exported earlier with other options was once skipped: a batch
// now asking for --scale 10 kept the unscaled files. The options are kept
// in each model's report and the model is skipped only when they match;
// --threads, which leaves the files as they are, doesn't count.
TEST(BatchTest, SkipExistingConvertsAgainWhenTheOptionsChanged) {
    TempDir temp;
    const fs::path in = temp.Path() / "in";
    const fs::path out = temp.Path() / "out";
    Copy("PLY/cube.ply", in / "cube.ply");
    struct Run {
        std::vector<std::string> options;
        bool skipped;
        // What the report keeps of them.
        std::vector<std::string> recorded;
    };
    const Run runs[] = {
        {{}, false, {}},
        {{}, true, {}},
        {{"--scale", "10"}, false, {"--scale", "10"}},
        {{"--scale", "10", "--threads", "2"}, true, {"--scale", "10"}},
        {{"--threads=3", "--scale", "10"}, true, {"--scale", "10"}},
        // By value: the same scale written otherwise, the axes the model
        // keeps anyway, and limits that leave the files as they are.
        {{"--scale=10.0", "--timeout", "600"}, true, {"--scale", "10"}},
        {{"--scale", "1e1", "--up-axis", "Y", "--forward-axis", "-z"}, true, {"--scale", "10"}},
        {{"--scale", "10", "--up-axis", "Z"}, false, {"--scale", "10", "--up-axis", "Z"}},
        // --up-axis Z alone gives X forward.
        {{"--scale", "10", "--forward-axis", "X", "--up-axis", "z"},
         true,
         {"--scale", "10", "--up-axis", "Z"}},
        {{"--scale", "10", "--triangulate"}, false, {"--scale", "10", "--triangulate"}},
        {{}, false, {}},
    };
    std::string unscaled;
    for (const Run& run : runs) {
        SCOPED_TRACE(::testing::PrintToString(run.options));
        std::vector<std::string> arguments = {"--out-dir", out.string(), "--skip-existing"};
        arguments.insert(arguments.end(), run.options.begin(), run.options.end());
        arguments.push_back(in.string());
        Program batch(temp.Path(), arguments);
        ASSERT_EQ(batch.Wait(), 0) << batch.Err();
        EXPECT_THAT(batch.Out(),
                    HasSubstr(run.skipped ? "0 converted, 1 skipped" : "1 converted, 0 skipped"));
        const json report = json::parse(ReadFile(out / "cube.obj.report.json"));
        EXPECT_EQ(report["options"], json(run.recorded));
        if (run.options.empty() && unscaled.empty()) {
            unscaled = ReadFile(out / "cube.obj");
        }
    }
    EXPECT_EQ(ReadFile(out / "cube.obj"), unscaled) << "not converted again without --scale";
}

// The processes whose parent is parent, by their ids, with their argv[0].
std::map<pid_t, std::string> ChildrenOf(pid_t parent) {
    std::map<pid_t, std::string> children;
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        std::getline(stat, line);
        // pid (comm) state ppid ...: comm may hold spaces and parentheses.
        const std::size_t close = line.rfind(')');
        if (close == std::string::npos) {
            continue;
        }
        std::istringstream rest(line.substr(close + 1));
        char state = 0;
        pid_t ppid = 0;
        rest >> state >> ppid;
        if (ppid == parent) {
            std::ifstream cmdline(entry.path() / "cmdline");
            std::string argv0;
            std::getline(cmdline, argv0, '\0');
            children.emplace(static_cast<pid_t>(std::stol(name)), argv0);
        }
    }
    return children;
}

// A process that ran and has ended (or is a zombie, waiting for its new
// parent to reap it).
bool Gone(pid_t id) {
    std::ifstream stat("/proc/" + std::to_string(id) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) {
        return true;
    }
    const std::size_t close = line.rfind(')');
    return close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'Z';
}

// A batch killed outright (kill -9, the OOM killer) once left its workers
// running, named "exe" in ps, its records only in a temporary file, and its
// staging folder for good. Now the workers show as orvex-obj-export and end
// with it, the records of the models that finished are in the JSON Lines
// file, and the next batch into OUT removes the staging folder and converts
// the rest.
TEST(BatchTest, BatchKilledOutrightLeavesItsRecordsAndNoWorkers) {
    TempDir temp;
    const fs::path in = temp.Path() / "in";
    const fs::path out = temp.Path() / "out";
    Copy("PLY/cube.ply", in / "1-cube.ply");
    Copy("PLY/cube.ply", in / "2-hang.ply");
    Copy("PLY/cube_uv.ply", in / "3-cube.ply");
    const std::vector<std::string> arguments = {"--out-dir", out.string(), "--jobs", "2",
                                                in.string()};
    std::map<pid_t, std::string> workers;
    {
        Program batch(temp.Path(), arguments, {"ORVEX_OBJ_EXPORT_TEST_HANG=2-hang.ply"});
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        // The first model done, the second hanging in its worker.
        while (fs::exists(out / "orvex-obj-export.jsonl")
                   ? Lines(ReadFile(out / "orvex-obj-export.jsonl")).size() < 2
                   : true) {
            ASSERT_LT(std::chrono::steady_clock::now(), deadline) << batch.Err();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        workers = ChildrenOf(batch.Id());
        ASSERT_EQ(workers.size(), 1u) << "the hanging model's worker alone";
        EXPECT_EQ(workers.begin()->second, "orvex-obj-export");
        batch.Signal(SIGKILL);
        EXPECT_EQ(batch.Wait(), -1);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!Gone(workers.begin()->first)) {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the worker outlived its batch";
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Every model that ended has its record, as it ended.
    std::vector<json> records = Records(out / "orvex-obj-export.jsonl");
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0]["input"], (in / "1-cube.ply").string());
    EXPECT_EQ(records[1]["input"], (in / "3-cube.ply").string());
    const auto staging = [&out] {
        std::vector<std::string> folders;
        for (const fs::directory_entry& entry : fs::directory_iterator(out)) {
            if (entry.path().filename().string().rfind(".orvex-obj-export-staging-", 0) == 0) {
                folders.push_back(entry.path().filename().string());
            }
        }
        return folders;
    };
    EXPECT_EQ(staging().size(), 1u);

    std::vector<std::string> again = arguments;
    again.push_back("--skip-existing");
    Program batch(temp.Path(), again);
    ASSERT_EQ(batch.Wait(), 0) << batch.Err();
    EXPECT_THAT(batch.Out(), HasSubstr("3 models: 1 converted, 2 skipped"));
    EXPECT_TRUE(staging().empty());
    records = Records(out / "orvex-obj-export.jsonl");
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[1]["input"], (in / "2-hang.ply").string());
    EXPECT_EQ(records[1]["status"], "exported");
}

// A batch of many models printed every worker's warnings, hundreds of rows:
// now one line per model that failed or left something out, with its count
// of warnings and where its report is, and with -q the failures only; the
// warnings stay in the reports.
TEST(BatchTest, BatchPrintsALinePerModelThatFailedOrLeftSomethingOut) {
    TempDir temp;
    const fs::path in = temp.Path() / "in";
    const fs::path out = temp.Path() / "out";
    Copy("PLY/cube.ply", in / "1-cube.ply");
    WriteFile(in / "2-textured.obj", "mtllib 2-textured.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\n"
                                     "usemtl m\nf 1 2 3\n");
    WriteFile(in / "2-textured.mtl", "newmtl m\nmap_Kd missing-a.png\nmap_bump missing-b.png\n");
    WriteFile(in / "3-broken.ply", "ply\nformat ascii 1.0\nelement vertex banana\n");
    const std::string leftOut = "warning: '" + (in / "2-textured.obj").string() +
                                "' was exported with something left out; 2 warnings, report '" +
                                (out / "2-textured.obj.report.json").string() + "'";
    const std::string failed =
        "; 0 warnings, report '" + (out / "3-broken.obj.report.json").string() + "'";
    for (const bool quiet : {false, true}) {
        SCOPED_TRACE(quiet ? "-q" : "");
        // One at a time, so that the lines come in the models' order.
        std::vector<std::string> arguments = {"--out-dir", out.string(), "--jobs", "1",
                                              in.string()};
        if (quiet) {
            arguments.push_back("-q");
        }
        Program batch(temp.Path(), arguments);
        ASSERT_EQ(batch.Wait(), 1) << batch.Err();
        const std::vector<std::string> lines = Lines(batch.Err());
        ASSERT_EQ(lines.size(), quiet ? 1u : 2u) << batch.Err();
        EXPECT_THAT(lines.back(),
                    HasSubstr("error: cannot read '" + (in / "3-broken.ply").string() + "'"));
        EXPECT_THAT(lines.back(), HasSubstr(failed));
        if (!quiet) {
            EXPECT_THAT(lines.front(), HasSubstr(leftOut));
        }
        const json report = json::parse(ReadFile(out / "2-textured.obj.report.json"));
        EXPECT_EQ(report["warnings"].size(), 2u);
    }
}

// A model whose path no manifest line can carry (a TAB, a newline) once
// refused the whole batch; it fails alone, and the rest converts.
TEST(BatchTest, ModelWithATabOrNewlineInItsPathFailsAlone) {
    TempDir temp;
    const fs::path in = temp.Path() / "in";
    const fs::path out = temp.Path() / "out";
    Copy("PLY/cube.ply", in / "cube.ply");
    Copy("PLY/cube.ply", in / "a\tb.ply");
    Copy("PLY/cube.ply", in / "c\nd.ply");
    Program batch(temp.Path(), {"--out-dir", out.string(), in.string()});
    EXPECT_EQ(batch.Wait(), 1) << batch.Err();
    EXPECT_THAT(batch.Out(), HasSubstr("3 models: 1 converted, 0 skipped, 2 failed"));
    EXPECT_THAT(batch.Err(), HasSubstr("a\\x09b.ply': a manifest line can't hold a TAB"));
    EXPECT_TRUE(fs::exists(out / "cube.obj"));
    const std::vector<json> records = Records(out / "orvex-obj-export.jsonl");
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[0]["error"]["kind"], "input");
    EXPECT_EQ(records[1]["error"]["kind"], "input");
}

// Models whose names share a prefix, converted at once: the leftover
// warning once told the user to remove the live temporary file of another
// model's export. Each model's warning names its own temporaries only.
TEST(BatchTest, ModelsSharingAPrefixNameOnlyTheirOwnLeftovers) {
    TempDir temp;
    const fs::path in = temp.Path() / "in";
    const fs::path out = temp.Path() / "out";
    for (const char* name : {"cube.ply", "cube2.ply", "cube_wheel.ply"}) {
        Copy("PLY/cube.ply", in / name);
    }
    // What exports of cube2 and cube_wheel running at this moment (or
    // killed earlier) have beside their outputs.
    const std::map<std::string, std::vector<std::string>> temporaries = {
        {"cube.obj", {}},
        {"cube2.obj",
         {"cube2.mtl.orvex-tmp-00000000000000aa", "cube2.obj.orvex-tmp-00000000000000aa"}},
        {"cube_wheel.obj", {"cube_wheel.obj.orvex-tmp-00000000000000bb"}}};
    fs::create_directories(out);
    for (const auto& [output, files] : temporaries) {
        for (const std::string& file : files) {
            WriteFile(out / file, "v 0 0 0\n");
        }
    }
    Program batch(temp.Path(), {"--out-dir", out.string(), "--jobs", "3", in.string()});
    ASSERT_EQ(batch.Wait(), 0) << batch.Err();
    for (const auto& [output, files] : temporaries) {
        SCOPED_TRACE(output);
        const json report = json::parse(ReadFile(out / (output + ".report.json")));
        std::vector<std::string> named;
        for (const json& warning : report["warnings"]) {
            if (warning["kind"] == "leftover-file") {
                named.push_back(fs::path(warning["path"].get<std::string>()).filename().string());
            }
        }
        EXPECT_EQ(named, files);
    }
    for (const auto& [output, files] : temporaries) {
        for (const std::string& file : files) {
            EXPECT_TRUE(fs::exists(out / file)) << file << " was removed";
        }
    }
}

// A report is trusted only while the files it lists hold the bytes written:
// an output edited to the same size, or a report that is no JSON, converts
// the model again, and never stops the batch.
TEST(BatchTest, SkipExistingConvertsAgainWhenAnOutputChangedButNotItsSize) {
    TempDir temp;
    const fs::path in = temp.Path() / "in";
    const fs::path out = temp.Path() / "out";
    Copy("PLY/cube.ply", in / "cube.ply");
    const auto batch = [&] {
        Program program(temp.Path(), {"--out-dir", out.string(), "--skip-existing", in.string()});
        EXPECT_EQ(program.Wait(), 0) << program.Err();
        return program.Out();
    };
    ASSERT_THAT(batch(), HasSubstr("1 converted, 0 skipped"));
    const json report = json::parse(ReadFile(out / "cube.obj.report.json"));
    for (const json& file : report["files"]) {
        EXPECT_TRUE(file["crc32"].is_number_unsigned()) << file;
    }
    const std::string written = ReadFile(out / "cube.obj");
    for (const char* edit : {"same size", "malformed report"}) {
        SCOPED_TRACE(edit);
        if (std::string(edit) == "same size") {
            std::string edited = written;
            edited[edited.size() - 2] = edited[edited.size() - 2] == '1' ? '2' : '1';
            WriteFile(out / "cube.obj", edited);
        } else {
            WriteFile(out / "cube.obj.report.json", "{\"format\": \"orvex-obj-export report\", ");
        }
        EXPECT_THAT(batch(), HasSubstr("1 converted, 0 skipped"));
        EXPECT_EQ(ReadFile(out / "cube.obj"), written);
        EXPECT_THAT(batch(), HasSubstr("0 converted, 1 skipped"));
    }
}

// Reports of another release, or of one that kept no settings, are not
// trusted: an upgrade of the program, the plug-in or assimp converts every
// model again, in the batch and in a single export given its report.
TEST(BatchTest, SkipExistingConvertsAgainAfterAnUpgrade) {
    TempDir temp;
    const fs::path in = temp.Path() / "in";
    const fs::path out = temp.Path() / "out";
    Copy("PLY/cube.ply", in / "cube.ply");
    const fs::path reportFile = out / "cube.obj.report.json";
    const auto batch = [&] {
        Program program(temp.Path(), {"--out-dir", out.string(), "--skip-existing", in.string()});
        EXPECT_EQ(program.Wait(), 0) << program.Err();
        return program.Out();
    };
    ASSERT_THAT(batch(), HasSubstr("1 converted, 0 skipped"));
    const json first = json::parse(ReadFile(reportFile));
    ASSERT_TRUE(first.contains("versions"));
    EXPECT_EQ(first["versions"].size(), 3u);
    for (const auto& [version, value] : first["versions"].items()) {
        EXPECT_FALSE(value.get<std::string>().empty()) << version;
    }
    ASSERT_THAT(batch(), HasSubstr("0 converted, 1 skipped"));

    const std::vector<std::string> edits = {"orvex-obj-export", "orvex_obj_consumer", "assimp",
                                            "no settings"};
    for (const std::string& edit : edits) {
        SCOPED_TRACE(edit);
        json earlier = json::parse(ReadFile(reportFile));
        if (edit == "no settings") {
            earlier.erase("settings");
        } else {
            earlier["versions"][edit] = "0.0.1";
        }
        WriteFile(reportFile, earlier.dump() + "\n");
        const std::string single = (out / "single.obj.report.json").string();
        WriteFile(single, earlier.dump() + "\n");
        EXPECT_THAT(batch(), HasSubstr("1 converted, 0 skipped"));
        const ExportRun run = RunExport({"--skip-existing", "--report", single,
                                         (in / "cube.ply").string(), (out / "cube.obj").string()});
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_THAT(run.out, HasSubstr("exported"));
        EXPECT_THAT(run.out, Not(HasSubstr("left as it is")));
        const ExportRun again =
            RunExport({"--skip-existing", "--report", single, (in / "cube.ply").string(),
                       (out / "cube.obj").string()});
        EXPECT_THAT(again.out, HasSubstr("left as it is"));
    }
}

// On a pseudo-terminal a line counts the models done and failed while a
// model converts, and is cleared before the next line. Ctrl+C reaches the
// batch and its workers, and the batch signals its workers too.
TEST(BatchTest, ProgressLineOnATerminal) {
    TempDir temp;
    Copy("PLY/cube.ply", temp.Path() / "in" / "1-cube.ply");
    Copy("PLY/cube.ply", temp.Path() / "in" / "2-hang.ply");
    OnTerminal batch(
        {ORVEX_OBJ_EXPORT_PROGRAM, "--jobs", "1", "--out-dir", temp.File("out"), temp.File("in")},
        "ORVEX_OBJ_EXPORT_TEST_HANG=2-hang.ply");
    ASSERT_TRUE(batch.ReadUntil("\rmodels 1/2, 0 failed, ")) << batch.Shown();
    batch.Interrupt();
    EXPECT_EQ(batch.Wait(), 130) << batch.Shown();
    const std::string& shown = batch.Shown();
    const std::size_t line = shown.find("\rmodels 1/2, 0 failed, ");
    const std::size_t next = shown.find("orvex-obj-export: interrupted by SIGINT", line);
    ASSERT_NE(next, std::string::npos) << shown;
    const std::size_t clearing = shown.rfind('\r', next);
    ASSERT_GT(clearing, line) << shown;
    EXPECT_EQ(shown.find_first_not_of(' ', clearing + 1), next) << shown;
}

// --manifest-out and make-manifest.sh list the same models under the same
// names, on a tree of odd names, links, a hidden folder and OUT inside it.
TEST(BatchTest, ManifestOutListsWhatMakeManifestLists) {
    TempDir temp;
    const fs::path in = temp.Path() / "in";
    const std::string odd = u8"it's \"odd\" $(false) {} * \\t ü";
    for (const fs::path& file :
         {in / "A.GLTF", in / odd / "b.ply", in / odd / "notes.txt", in / ".hidden" / "c.stl",
          in / "noext", in / ".obj", in / "out" / "old" / "d.obj",
          temp.Path() / "elsewhere" / "e.ply", temp.Path() / "elsewhere" / "f.ply"}) {
        fs::create_directories(file.parent_path());
        WriteFile(file, "");
    }
    fs::create_directory_symlink("../elsewhere", in / "linked-folder");
    fs::create_symlink("../elsewhere/e.ply", in / "linked.ply");
    fs::create_symlink("A.GLTF", in / "inside.gltf");
    const std::vector<std::string> inputs = {(in / "out").string(), in.string(),
                                             (temp.Path() / "elsewhere" / "f.ply").string(),
                                             in.string() + "/"};
    const fs::path made = temp.Path() / "made";
    fs::create_directory(made);
    Program script(made, inputs, {manifestExporter}, ORVEX_MAKE_MANIFEST);
    ASSERT_EQ(script.Wait(), 0) << script.Err();

    std::vector<std::string> arguments = {"--out-dir", inputs[0], "--manifest-out",
                                          (temp.Path() / "manifest.tsv").string()};
    arguments.insert(arguments.end(), inputs.begin() + 1, inputs.end());
    Program program(temp.Path(), arguments);
    ASSERT_EQ(program.Wait(), 0) << program.Err();
    EXPECT_EQ(program.Out(), "");
    EXPECT_EQ(ReadFile(temp.Path() / "manifest.tsv"), script.Out());
    EXPECT_THAT(script.Out(), HasSubstr((in / odd / "b.ply").string() + "\t" +
                                        (in / "out" / odd / "b.obj").string() + "\n"));
    EXPECT_FALSE(fs::exists(in / "out" / "A.obj")) << "converted though asked for the list";
    // As find without -L: a link to a model in the folder is a model, one
    // leading out of it is left out and named.
    EXPECT_THAT(script.Out(), HasSubstr((in / "inside.gltf").string() + "\t"));
    EXPECT_THAT(script.Out(), Not(HasSubstr("linked.ply")));
    EXPECT_THAT(program.Err(),
                HasSubstr("left out '" + (in / "linked.ply").string() +
                          "': it is a link that leads out of '" + in.string() + "'"));
}

// What make-manifest.sh refuses, --out-dir refuses too, with status 1, its
// reason and no manifest.
TEST(BatchTest, OutDirRefusesWhatMakeManifestRefuses) {
    TempDir temp;
    const fs::path& root = temp.Path();
    for (const fs::path& file :
         {root / "tab" / "a\tb.ply", root / "newline" / "a\nb.ply", root / "clash" / "x.ply",
          root / "clash" / "x.stl", root / "self" / "y.obj"}) {
        fs::create_directories(file.parent_path());
        WriteFile(file, "");
    }
    struct Refusal {
        const char* name;
        std::vector<std::string> arguments;
        const char* reason;
    };
    const Refusal refusals[] = {
        {"a TAB", {"out", "tab"}, "can't hold a TAB or a newline"},
        {"a newline", {"out", "newline"}, "can't hold a TAB or a newline"},
        {"two models for one output", {"out", "clash"}, "would both be written to"},
        {"a model over itself", {"self", "self"}, "would be written over itself"},
        {"a missing input", {"out", "missing"}, "no such file or folder"},
        {"a TAB in OUT", {"out\tx", "self"}, "can't hold a TAB or a newline"},
        {"an empty folder", {"out", "empty"}, "no models found"},
    };
    fs::create_directory(root / "empty");
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(refusal.name);
        std::vector<std::string> arguments = {"--out-dir", (root / refusal.arguments[0]).string(),
                                              "--manifest-out", (root / "m.tsv").string()};
        for (std::size_t i = 1; i < refusal.arguments.size(); ++i) {
            arguments.push_back((root / refusal.arguments[i]).string());
        }
        Program program(root, arguments);
        EXPECT_EQ(program.Wait(), 1);
        EXPECT_THAT(program.Err(), HasSubstr(refusal.reason));
        EXPECT_FALSE(fs::exists(root / "m.tsv"));
    }
}

// A manifest over one of the models it lists would destroy it: refused with
// the status of an output that can't be written, and the model stays.
TEST(BatchTest, ManifestOutOverAModelIsRefused) {
    TempDir temp;
    const fs::path in = temp.Path() / "in";
    fs::create_directory(in);
    WriteFile(in / "c.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
    Program program(temp.Path(), {"--out-dir", temp.File("out"), "--manifest-out",
                                  (in / "c.obj").string(), in.string()});
    EXPECT_EQ(program.Wait(), 3);
    EXPECT_THAT(program.Err(), HasSubstr("cannot write the manifest '" + (in / "c.obj").string() +
                                         "': it is the model '"));
    EXPECT_EQ(ReadFile(in / "c.obj"), "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
}

// Outputs that collide only once names are derived from them: the MTL
// library (whose spaces become "_"), the texture folder, a letter case that
// Windows and macOS don't tell apart, and with --per-part the part files,
// whose names start with the OBJ file's stem and "_". Both listings refuse
// the same pairs, and list the pairs that can't collide.
TEST(BatchTest, DerivedNameCollisionsFailAlone) {
    struct Case {
        const char* name;
        std::vector<std::string> files;
        bool perPart;
        // Empty: listed; otherwise the reason both listings give.
        std::string refusal;
        // Whether --keep-extension keeps them apart.
        bool keptApart;
    };
    const Case cases[] = {
        {"a space and a _ share the MTL library",
         {"my model.obj", "my_model.obj"},
         false,
         "would both be written to '@/out/my_model.mtl'",
         false},
        {"letter case only",
         {"A.obj", "a.gltf"},
         false,
         "would both be written to '@/out/A.obj'",
         true},
        {"the same name, another extension",
         {"Wuson.ac", "Wuson.acc"},
         false,
         "would both be written to '@/out/Wuson.obj'",
         true},
        {"three at once", {"x.obj", "X.ply", "x.stl"}, false, "would both be written to", true},
        {"a texture folder named as another model's OBJ file",
         {"b.obj.ply", "B.gltf"},
         false,
         "would both be written to '@/out/B.obj'",
         true},
        {"a part of one named as the other's part",
         {"a.obj", "a_wheel.obj"},
         true,
         "would both be written to part files named '@/out/a_*' (--per-part)",
         false},
        {"a part prefix in another letter case",
         {"A.obj", "a_wheel.obj"},
         true,
         "would both be written to part files named '@/out/A_*' (--per-part)",
         false},
        {"a part's MTL library named as the other's",
         {"my.obj", "my model.obj"},
         true,
         "would both be written to part files named '@/out/my_*' (--per-part)",
         false},
        {"stems that share a start but no part file",
         {"a.obj", "ab.obj", "b a.obj"},
         true,
         "",
         true},
        {"a _ without --per-part", {"a.obj", "a_wheel.obj"}, false, "", true},
        {"a part prefix never reaches a folder below", {"x.obj", "x_dir/y.obj"}, true, "", true},
    };
    // A model beside them that collides with none.
    const std::string bystander = "zz.obj";
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        TempDir temp;
        const fs::path in = temp.Path() / "in";
        // Each a model of its format, so that each converts once apart.
        const std::map<std::string, std::string> models = {
            {".ply", "PLY/cube.ply"},
            {".stl", "STL/triangle.stl"},
            {".ac", "AC/Wuson.ac"},
            {".acc", "AC/Wuson.acc"},
            {".gltf", "glTF2/BoxTextured-glTF-Embedded/BoxTextured.gltf"}};
        for (const std::string& file : testCase.files) {
            fs::create_directories((in / file).parent_path());
            const auto model = models.find(fs::path(file).extension().string());
            if (model != models.end()) {
                Copy(model->second, in / file);
            } else {
                WriteFile(in / file, "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
            }
        }
        WriteFile(in / bystander, "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
        std::string refusal = testCase.refusal;
        const std::size_t at = refusal.find('@');
        if (at != std::string::npos) {
            refusal.replace(at, 1, temp.Path().string());
        }
        for (const bool keepExtension : {false, true}) {
            SCOPED_TRACE(keepExtension ? "--keep-extension" : "");
            const fs::path out = temp.Path() / (keepExtension ? "kept" : "out");
            std::vector<std::string> arguments = {"--out-dir", out.string(), in.string()};
            if (testCase.perPart) {
                arguments.push_back("--per-part");
            }
            if (keepExtension) {
                arguments.push_back("--keep-extension");
            }
            // Converted for real, so that a collision missed shows as files.
            Program program(temp.Path(), arguments);
            const int status = program.Wait();
            const std::size_t models = testCase.files.size() + 1;
            const std::string bystanderObj = keepExtension ? bystander + ".obj" : "zz.obj";
            // Its report tells, with --per-part too, where its part files
            // carry the parts' names.
            const fs::path bystanderReport = out / (bystanderObj + ".report.json");
            ASSERT_TRUE(fs::exists(bystanderReport)) << program.Err();
            EXPECT_EQ(json::parse(ReadFile(bystanderReport))["status"], "exported");
            if (refusal.empty() || (keepExtension && testCase.keptApart)) {
                EXPECT_EQ(status, 0) << program.Err();
                EXPECT_THAT(program.Out(), HasSubstr(std::to_string(models) + " models: " +
                                                     std::to_string(models) + " converted"));
                continue;
            }
            EXPECT_EQ(status, 3) << program.Err();
            if (!keepExtension) {
                EXPECT_THAT(program.Err(), HasSubstr(refusal));
            }
            EXPECT_THAT(program.Out(), HasSubstr(std::to_string(models) + " models: 1 converted"));
            // Each colliding model fails alone, on one line naming every
            // model it collides with.
            const std::vector<json> records = Records(out / "orvex-obj-export.jsonl");
            const std::vector<std::string> lines = Lines(program.Err());
            for (const std::string& file : testCase.files) {
                const std::string input = (in / file).string();
                const auto line =
                    std::find_if(lines.begin(), lines.end(), [&](const std::string& text) {
                        return text.find("error: cannot convert '" + input + "':") !=
                               std::string::npos;
                    });
                ASSERT_NE(line, lines.end()) << file << "\n" << program.Err();
                for (const std::string& other : testCase.files) {
                    if (other != file) {
                        EXPECT_THAT(*line, HasSubstr("'" + (in / other).string() + "'"));
                    }
                }
                const auto record =
                    std::find_if(records.begin(), records.end(),
                                 [&](const json& r) { return r.value("input", "") == input; });
                ASSERT_NE(record, records.end());
                EXPECT_EQ((*record)["error"]["kind"], "output");
                EXPECT_EQ((*record)["exitCode"], 3);
            }
        }
        std::vector<std::string> scriptArguments;
        if (testCase.perPart) {
            scriptArguments.push_back("--per-part");
        }
        scriptArguments.push_back((temp.Path() / "listed").string());
        scriptArguments.push_back(in.string());
        fs::create_directory(temp.Path() / "script");
        Program script(temp.Path() / "script", scriptArguments, {manifestExporter},
                       ORVEX_MAKE_MANIFEST);
        EXPECT_EQ(script.Wait(), refusal.empty() ? 0 : 1) << script.Err();
        EXPECT_THAT(script.Err(), HasSubstr(refusal.empty() ? "" : "would both be written to"));
    }
}

// Model paths that are no UTF-8 can't reach the names of the files the
// plug-in writes (its strings are Unicode, and the bytes would become
// U+FFFD): two such models once both landed on "a\uFFFD.obj", one lost, and
// the batch said "2 converted". Each is refused with a warning naming it,
// escaped, and fails; the others are converted, and both listings agree.
TEST(BatchTest, NonUtf8ModelPathsAreRefusedNotMerged) {
    TempDir temp;
    const fs::path in = temp.Path() / "in";
    fs::create_directory(in);
    const std::string triangle = "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n";
    WriteFile(in / "a\xE9.obj", triangle);
    WriteFile(in / "a\xE8.obj", triangle);
    WriteFile(in / "good.obj", triangle);
    Program program(temp.Path(), {"--out-dir", (temp.Path() / "out").string(), in.string()});
    EXPECT_EQ(program.Wait(), 1);
    for (const char* escaped : {"a\\xE8.obj", "a\\xE9.obj"}) {
        EXPECT_THAT(program.Err(), HasSubstr("warning: cannot convert '" + (in / escaped).string() +
                                             "': its path is not UTF-8 text"));
    }
    EXPECT_THAT(program.Out(), HasSubstr("3 models: 1 converted, 0 skipped, 2 failed"));
    std::vector<fs::path> written;
    for (const fs::directory_entry& entry : fs::directory_iterator(temp.Path() / "out")) {
        written.push_back(entry.path().filename());
    }
    std::sort(written.begin(), written.end());
    EXPECT_EQ(written, (std::vector<fs::path>{"good.mtl", "good.obj", "good.obj.report.json",
                                              "orvex-obj-export.jsonl"}));
    const std::vector<json> records = Records(temp.Path() / "out" / "orvex-obj-export.jsonl");
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[0]["status"], "failed");
    EXPECT_EQ(records[0]["error"]["kind"], "input");
    EXPECT_THAT(records[0]["error"]["message"].get<std::string>(), HasSubstr("a\\xE8.obj"));
    EXPECT_EQ(records[3]["failed"], 2);

    Program manifest(temp.Path(), {"--out-dir", (temp.Path() / "out").string(), "--manifest-out",
                                   (temp.Path() / "m.tsv").string(), in.string()});
    EXPECT_EQ(manifest.Wait(), 0) << manifest.Err();
    const std::string goodLine =
        (in / "good.obj").string() + "\t" + (temp.Path() / "out" / "good.obj").string() + "\n";
    EXPECT_EQ(ReadFile(temp.Path() / "m.tsv"), goodLine);
    fs::create_directory(temp.Path() / "script");
    Program script(temp.Path() / "script", {(temp.Path() / "out").string(), in.string()},
                   {manifestExporter}, ORVEX_MAKE_MANIFEST);
    EXPECT_EQ(script.Wait(), 0) << script.Err();
    EXPECT_EQ(script.Out(), goodLine);
    EXPECT_THAT(script.Err(), HasSubstr("its path is not UTF-8 text"));
}

// A batch that would wait for ever on a named pipe is killed after a minute,
// so that the test fails instead of hanging.
int WaitOrKill(Program& program) {
    std::atomic<bool> ended{false};
    std::thread watchdog([&program, &ended] {
        for (int tenth = 0; tenth < 600 && !ended; ++tenth) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        if (!ended) {
            program.Signal(SIGKILL);
        }
    });
    const int status = program.Wait();
    ended = true;
    watchdog.join();
    return status;
}

// What stands at a name the batch writes: the --report FILE given, or a
// link, a named pipe or a folder planted at a name it derives (the records
// file, a model's OBJ file or report). --report over a model, or over a file
// a model's export writes, is refused before anything is converted, as a
// single export refuses it; a link planted at a derived name never leads
// the batch to the file it points to, and a pipe there never blocks it: the
// model concerned fails alone with status 3 and a line naming the file.
TEST(BatchTest, NamesTheBatchWritesAreCheckedAsASingleExportChecksThem) {
    const std::string triangle = "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n";
    struct Planted {
        const char* name;
        // Relative to the test's folder; "" for none.
        const char* report;
        // What is made at planted (relative to out/) before the batch runs:
        // "link" to ../victim.txt, "fifo" or "folder".
        const char* planted;
        const char* plantedKind;
        int status;
        // In what the batch prints.
        const char* message;
        // Whether the batch stops before converting anything.
        bool refusedWhole;
    };
    const Planted cases[] = {
        {"--report over a model", "in/c.obj", "", "", 3,
         "cannot write the reports 'MODELS/c.obj': it is one of the models", true},
        {"--report over an OBJ file", "out/c.obj", "", "", 3, "written for the model", true},
        {"--report over a model's report", "out/d.obj.report.json", "", "", 3,
         "written for the model", true},
        {"a link at the records file", "", "orvex-obj-export.jsonl", "link", 3,
         "orvex-obj-export.jsonl': it is a symbolic link", true},
        {"a pipe at the records file", "", "orvex-obj-export.jsonl", "fifo", 3,
         "orvex-obj-export.jsonl': it is not a regular file", true},
        {"a link at a model's report", "", "c.obj.report.json", "link", 3,
         "c.obj.report.json': it is a symbolic link", false},
        {"a pipe at a model's report", "", "c.obj.report.json", "fifo", 3,
         "c.obj.report.json': it is not a regular file", false},
        {"a pipe at a model's OBJ file", "", "c.obj", "fifo", 3, "c.obj': it is not a regular file",
         false},
        {"a link at a model's OBJ file", "", "c.obj", "link", 3, "c.obj': it is a symbolic link",
         false},
        {"a folder at a model's MTL file", "", "c.mtl", "folder", 3, "c.mtl': it is a folder",
         false},
    };
    for (const Planted& planted : cases) {
        SCOPED_TRACE(planted.name);
        TempDir temp;
        const fs::path in = temp.Path() / "in";
        const fs::path out = temp.Path() / "out";
        fs::create_directories(in);
        WriteFile(in / "c.obj", triangle);
        WriteFile(in / "d.obj", triangle);
        WriteFile(temp.Path() / "victim.txt", "keep me\n");
        fs::create_directories(out);
        const std::string kind = planted.plantedKind;
        if (kind == "link") {
            fs::create_symlink("../victim.txt", out / planted.planted);
        } else if (kind == "fifo") {
            ASSERT_EQ(mkfifo((out / planted.planted).c_str(), 0600), 0);
        } else if (kind == "folder") {
            fs::create_directory(out / planted.planted);
        }
        std::vector<std::string> arguments = {"--out-dir", out.string()};
        if (*planted.report != '\0') {
            arguments.push_back("--report");
            arguments.push_back((temp.Path() / planted.report).string());
            if (std::string(planted.report).rfind("out/", 0) == 0) {
                WriteFile(temp.Path() / planted.report, "earlier\n");
            }
        }
        arguments.push_back(in.string());
        Program batch(temp.Path(), arguments);
        EXPECT_EQ(WaitOrKill(batch), planted.status) << batch.Err();
        std::string message = planted.message;
        const std::size_t models = message.find("MODELS");
        if (models != std::string::npos) {
            message.replace(models, 6, in.string());
        }
        EXPECT_THAT(batch.Err(), HasSubstr(message));
        EXPECT_EQ(ReadFile(in / "c.obj"), triangle);
        EXPECT_EQ(ReadFile(temp.Path() / "victim.txt"), "keep me\n");
        if (kind == "link") {
            EXPECT_TRUE(fs::is_symlink(out / planted.planted));
        }
        if (planted.refusedWhole) {
            EXPECT_FALSE(fs::exists(out / "d.obj")) << "converted though refused";
            continue;
        }
        EXPECT_TRUE(fs::is_regular_file(out / "d.obj"));
        const std::vector<json> records = Records(out / "orvex-obj-export.jsonl");
        ASSERT_EQ(records.size(), 3u);
        EXPECT_EQ(records[0]["status"], "failed");
        EXPECT_EQ(records[0]["error"]["kind"], "output");
        EXPECT_EQ(records[1]["status"], "exported");
    }
}

} // namespace
} // namespace orvex_test

// The real program killed (SIGKILL: no handler runs, nothing is cleaned up)
// at random moments of a --per-part re-export over an earlier one: what it
// leaves is the earlier set of part files or the new set, each whole. The
// one moment in between is that of the renames at the run's end, and it
// must show as such: every file earlier or new, and the new version of each
// earlier one waiting whole under its temporary name. POSIX only: signals.
#if !defined(_WIN32)

#include "ExportRun.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace orvex_test {
namespace {

namespace fs = std::filesystem;

constexpr unsigned partCount = 40;
// Vertices along each side of a part's grid: enough for the export to take
// a while, so that kills land at many points of it.
constexpr unsigned side = 40;

const std::string temporaryMark = ".orvex-tmp-";

template <typename T> void Append(std::string& bytes, T value) {
    bytes.append(reinterpret_cast<const char*>(&value), sizeof(value));
}

// A glTF model of partCount nodes, part0 to part39, each with a mesh of its
// own over one side x side grid of triangles at height z, its buffer in
// NAME.bin beside it.
void WriteGridModel(const fs::path& model, float z) {
    std::string buffer;
    for (unsigned y = 0; y < side; ++y) {
        for (unsigned x = 0; x < side; ++x) {
            Append(buffer, static_cast<float>(x));
            Append(buffer, static_cast<float>(y));
            Append(buffer, z);
        }
    }
    const std::size_t positionBytes = buffer.size();
    std::uint32_t indices = 0;
    for (unsigned y = 0; y + 1 < side; ++y) {
        for (unsigned x = 0; x + 1 < side; ++x) {
            const std::uint32_t a = y * side + x;
            for (std::uint32_t index : {a, a + 1, a + side, a + 1, a + side + 1, a + side}) {
                Append(buffer, index);
                ++indices;
            }
        }
    }
    const fs::path bin = fs::path(model).replace_extension(".bin");
    WriteFile(bin, buffer);

    std::ostringstream json;
    json << "{\"asset\":{\"version\":\"2.0\"},\"scene\":0,\"scenes\":[{\"nodes\":[";
    for (unsigned i = 0; i < partCount; ++i) {
        json << (i == 0 ? "" : ",") << i;
    }
    json << "]}],\"nodes\":[";
    for (unsigned i = 0; i < partCount; ++i) {
        json << (i == 0 ? "" : ",") << "{\"name\":\"part" << i << "\",\"mesh\":" << i << "}";
    }
    json << "],\"meshes\":[";
    for (unsigned i = 0; i < partCount; ++i) {
        json << (i == 0 ? "" : ",") << "{\"name\":\"grid" << i
             << "\",\"primitives\":[{\"attributes\":{\"POSITION\":0},\"indices\":1}]}";
    }
    json << "],\"accessors\":[{\"bufferView\":0,\"componentType\":5126,\"count\":" << side * side
         << ",\"type\":\"VEC3\",\"min\":[0,0," << z << "],\"max\":[" << side - 1 << "," << side - 1
         << "," << z << "]},"
         << "{\"bufferView\":1,\"componentType\":5125,\"count\":" << indices
         << ",\"type\":\"SCALAR\"}],"
         << "\"bufferViews\":[{\"buffer\":0,\"byteOffset\":0,\"byteLength\":" << positionBytes
         << "},{\"buffer\":0,\"byteOffset\":" << positionBytes
         << ",\"byteLength\":" << buffer.size() - positionBytes << "}],"
         << "\"buffers\":[{\"byteLength\":" << buffer.size() << ",\"uri\":\""
         << bin.filename().string() << "\"}]}";
    WriteFile(model, json.str());
}

using Contents = std::map<std::string, std::string>;

// The files in folder with their bytes: those in place, and apart from them
// the temporary ones, by the name of the file each is to replace.
struct FolderState {
    Contents inPlace;
    std::map<std::string, std::vector<std::string>> waiting;
};

FolderState StateOf(const fs::path& folder) {
    FolderState state;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        const std::size_t mark = name.find(temporaryMark);
        if (mark == std::string::npos) {
            state.inPlace[name] = ReadFile(entry.path());
        } else {
            state.waiting[name.substr(0, mark)].push_back(ReadFile(entry.path()));
        }
    }
    return state;
}

// "earlier", "new" or "renaming" for what a killed run left; anything else
// goes into problems.
std::string Classify(const FolderState& state, const Contents& earlier, const Contents& newSet,
                     std::string& problems) {
    if (state.inPlace == earlier) {
        return "earlier";
    }
    if (state.inPlace == newSet) {
        return "new";
    }
    for (const auto& [name, content] : newSet) {
        const auto found = state.inPlace.find(name);
        if (found == state.inPlace.end()) {
            problems += name + " is gone\n";
        } else if (found->second == content) {
            continue;
        } else if (found->second != earlier.at(name)) {
            problems += name + " is neither the earlier file nor the new one\n";
        } else {
            const auto waiting = state.waiting.find(name);
            bool newVersionWaits = false;
            if (waiting != state.waiting.end()) {
                for (const std::string& temporary : waiting->second) {
                    newVersionWaits = newVersionWaits || temporary == content;
                }
            }
            if (!newVersionWaits) {
                problems += name + " is the earlier file beside new ones, with no new version "
                                   "waiting whole\n";
            }
        }
    }
    if (state.inPlace.size() != newSet.size()) {
        problems += std::to_string(state.inPlace.size()) + " files in place, not " +
                    std::to_string(newSet.size()) + "\n";
    }
    return problems.empty() ? "renaming" : "mixed";
}

void ReplaceFolder(const fs::path& folder, const fs::path& from) {
    fs::remove_all(folder);
    fs::copy(from, folder);
}

pid_t Spawn(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // A process group of its own: the program and its reading worker are
    // killed at once, as a power cut ends them.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    pid_t pid = 0;
    const int error = posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return error == 0 ? pid : -1;
}

// Kills the group pid leads and waits for the leader; then, for at most 10
// seconds, until no process of the group is left (the worker, reparented,
// is reaped by another), so that nothing writes while the folder is read.
int KillGroup(pid_t pid) {
    kill(-pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (kill(-pid, 0) == 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return status;
}

bool HasTemporaryFile(const fs::path& folder) {
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().filename().string().find(temporaryMark) != std::string::npos) {
            return true;
        }
    }
    return false;
}

TEST(KilledPerPartReexport, LeavesTheEarlierSetOrTheNewOneWhole) {
    TempDir temp;
    const fs::path root = temp.Path();
    const fs::path earlierModel = root / "model" / "earlier.gltf";
    const fs::path newModel = root / "model" / "new.gltf";
    fs::create_directories(root / "model");
    WriteGridModel(earlierModel, 0.0f);
    WriteGridModel(newModel, 1.0f);
    for (const char* folder : {"earlier", "new", "out"}) {
        fs::create_directories(root / folder);
    }
    // The two sets as exports with nothing in their way write them.
    for (const auto& [model, folder] : {std::pair{earlierModel, "earlier"}, {newModel, "new"}}) {
        const ExportRun run = RunExport(
            {"--per-part", "--quiet", model.string(), (root / folder / "model.obj").string()});
        ASSERT_EQ(run.status, 0) << run.err;
    }
    const Contents earlier = StateOf(root / "earlier").inPlace;
    const Contents newSet = StateOf(root / "new").inPlace;
    ASSERT_EQ(earlier.size(), 2 * partCount);
    ASSERT_EQ(newSet.size(), 2 * partCount);
    for (const auto& [name, content] : newSet) {
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".obj") == 0) {
            ASSERT_NE(earlier.at(name), content) << name << " is the same in both sets";
        }
    }

    const std::vector<std::string> command = {ORVEX_OBJ_EXPORT_PROGRAM, "--per-part", "--quiet",
                                              newModel.string(),
                                              (root / "out" / "model.obj").string()};
    // How long a whole run takes here, for the moments to kill at.
    ReplaceFolder(root / "out", root / "earlier");
    const auto start = std::chrono::steady_clock::now();
    const pid_t timed = Spawn(command);
    ASSERT_GT(timed, 0);
    int status = 0;
    ASSERT_EQ(waitpid(timed, &status, 0), timed);
    const auto runTime = std::chrono::steady_clock::now() - start;
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    ASSERT_EQ(StateOf(root / "out").inPlace, newSet);

    const unsigned seed = std::random_device()();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    const auto runMicroseconds =
        std::chrono::duration_cast<std::chrono::microseconds>(runTime).count();
    std::uniform_int_distribution<long long> moment(0, runMicroseconds + runMicroseconds / 10);
    std::map<std::string, int> seen;
    constexpr int rounds = 10;
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        ReplaceFolder(root / "out", root / "earlier");
        const pid_t pid = Spawn(command);
        ASSERT_GT(pid, 0);
        if (round == 0) {
            // Once in the middle of writing for certain: as the first part
            // file waits.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
            while (!HasTemporaryFile(root / "out") && waitpid(pid, &status, WNOHANG) == 0) {
                ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "never began to write";
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
        } else {
            std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));
        }
        status = KillGroup(pid);

        std::string problems;
        const std::string found = Classify(StateOf(root / "out"), earlier, newSet, problems);
        EXPECT_TRUE(problems.empty()) << "killed, the export left a set that is neither:\n"
                                      << problems;
        if (WIFEXITED(status)) {
            // It ended before the kill came.
            EXPECT_EQ(WEXITSTATUS(status), 0);
            EXPECT_EQ(found, "new");
            EXPECT_FALSE(HasTemporaryFile(root / "out"));
        }
        if (round == 0) {
            EXPECT_EQ(found, "earlier");
        }
        ++seen[found];
    }
    std::string summary;
    for (const auto& [found, count] : seen) {
        summary += found + ": " + std::to_string(count) + " ";
    }
    RecordProperty("sets_found", summary);
}

} // namespace
} // namespace orvex_test

#endif

#include "CallgrindCount.h"

#include <cstdlib>
#include <fstream>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace Orvex {

namespace {

std::string ThisProgram() {
    std::vector<char> path(4096);
    const ssize_t length = readlink("/proc/self/exe", path.data(), path.size() - 1);
    return length > 0 ? std::string(path.data(), static_cast<std::size_t>(length)) : "";
}

// callgrind's "totals: N" line, or false.
bool ReadTotal(const std::string& outputFile, std::uint64_t& total) {
    std::ifstream in(outputFile);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("totals: ", 0) == 0 || line.rfind("summary: ", 0) == 0) {
            total = std::strtoull(line.c_str() + line.find(' ') + 1, nullptr, 10);
            return true;
        }
    }
    return false;
}

} // namespace

bool CallgrindCount::InsideCallgrindRun() {
    return std::getenv(underCallgrindVariable) != nullptr;
}

CallgrindCount::CallgrindCount(const std::string& filter, const std::string& collect,
                               const std::string& outputFile) {
    const std::string program = ThisProgram();
    if (program.empty()) {
        failure_ = "can't find this program's path";
        return;
    }
    std::vector<std::string> arguments = {"valgrind",
                                          "--tool=callgrind",
                                          "--callgrind-out-file=" + outputFile,
                                          "--toggle-collect=" + collect,
                                          program,
                                          "--benchmark_filter=" + filter,
                                          "--benchmark_repetitions=1"};
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    std::vector<std::string> variables;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        variables.emplace_back(*variable);
    }
    variables.push_back(std::string(underCallgrindVariable) + "=1");
    std::vector<char*> envp;
    for (std::string& variable : variables) {
        envp.push_back(variable.data());
    }
    envp.push_back(nullptr);

    // The run's own report would interleave with this one's.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int spawnError =
        posix_spawnp(&child, "valgrind", &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawnError != 0) {
        failure_ = "valgrind could not be started (is it installed?)";
        return;
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        failure_ = "the run under valgrind failed";
        return;
    }
    counted_ = ReadTotal(outputFile, instructions_) && instructions_ != 0;
    if (!counted_) {
        failure_ = "callgrind counted nothing in " + collect;
    }
}

} // namespace Orvex

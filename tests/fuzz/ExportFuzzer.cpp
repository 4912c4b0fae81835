// libFuzzer entry: every input is one export (RunFuzzedExport) into a
// workspace folder of this process's own. A problem found stops the run, so
// libFuzzer keeps the input as a crash.

#include "FuzzedExport.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

namespace {

// Made on first use under the temporary folder, removed at exit.
class Workspace {
public:
    Workspace() {
        const std::string pattern =
            (std::filesystem::temp_directory_path() / "orvex-fuzz-XXXXXX").string();
        std::string name = pattern;
        if (mkdtemp(name.data()) == nullptr) {
            std::perror("mkdtemp");
            std::abort();
        }
        path = name;
    }
    Workspace(const Workspace&) = delete;
    Workspace& operator=(const Workspace&) = delete;
    ~Workspace() {
        std::error_code error;
        std::filesystem::remove_all(path, error);
    }

    std::filesystem::path path;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Workspace workspace;
    const auto problems = orvex_fuzz::RunFuzzedExport(data, size, workspace.path);
    if (!problems.empty()) {
        for (const std::string& problem : problems) {
            std::fprintf(stderr, "orvex fuzz: %s\n", problem.c_str());
        }
        std::abort();
    }
    return 0;
}

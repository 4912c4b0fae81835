// libFuzzer entry: every input is one model through the checks before
// assimp's reader (RunFuzzedImport), in a workspace folder of this process's
// own. A problem found stops the run, so libFuzzer keeps the input as a
// crash.

#include "FuzzWorkspace.h"
#include "FuzzedImport.h"

#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static orvex_fuzz::FuzzWorkspace workspace;
    const auto problems = orvex_fuzz::RunFuzzedImport(data, size, workspace.path);
    if (!problems.empty()) {
        for (const std::string& problem : problems) {
            std::fprintf(stderr, "orvex fuzz: %s\n", problem.c_str());
        }
        std::abort();
    }
    return 0;
}

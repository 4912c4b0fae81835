// libFuzzer entry: every input is a STL file, read by the program's direct
// reader and, where it takes it, by assimp's; a difference stops the run, so
// libFuzzer keeps the input as a crash.

#include "FuzzedRead.h"

#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto problems = orvex_fuzz::CompareDirectRead(data, size, orvex_fuzz::ReadFormat::Stl);
    if (!problems.empty()) {
        for (const std::string& problem : problems) {
            std::fprintf(stderr, "orvex fuzz: %s\n", problem.c_str());
        }
        std::abort();
    }
    return 0;
}

// The fuzz target's seed corpus and its findings, run as an ordinary test in
// every build (sanitizer builds included), so the inputs it found faults with
// keep passing without a fuzzing toolchain.

#include "FuzzedExport.h"

#include "TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> Inputs(const char* folder) {
    std::vector<fs::path> inputs;
    for (const auto& entry : fs::directory_iterator(fs::path(ORVEX_FUZZ_SOURCE_DIR) / folder)) {
        if (entry.is_regular_file()) {
            inputs.push_back(entry.path());
        }
    }
    std::sort(inputs.begin(), inputs.end());
    return inputs;
}

void ExpectSoundExports(const char* folder) {
    const std::vector<fs::path> inputs = Inputs(folder);
    ASSERT_FALSE(inputs.empty()) << "no inputs in " << folder;
    orvex_test::TempDir workspace;
    for (const fs::path& input : inputs) {
        std::ifstream in(input, std::ios::binary);
        const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                              std::istreambuf_iterator<char>());
        EXPECT_THAT(orvex_fuzz::RunFuzzedExport(bytes.data(), bytes.size(), workspace.Path()),
                    ::testing::IsEmpty())
            << input;
    }
}

TEST(FuzzCorpus, SeedInputsExportSoundly) {
    ExpectSoundExports("corpus");
}

// Each input the fuzzer found a fault with, as it was found (minimised),
// named after the fault.
TEST(FuzzCorpus, FindingsExportSoundly) {
    ExpectSoundExports("findings");
}

} // namespace

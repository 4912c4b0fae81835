// The import-check fuzz target's seed corpus and its findings, run as an
// ordinary test in every build that has the command-line exporter, so the
// inputs it found faults with keep passing without a fuzzing toolchain.

#include "FuzzedImport.h"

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
    const fs::path path = fs::path(ORVEX_FUZZ_SOURCE_DIR) / folder;
    if (fs::is_directory(path)) {
        for (const auto& entry : fs::directory_iterator(path)) {
            if (entry.is_regular_file()) {
                inputs.push_back(entry.path());
            }
        }
    }
    std::sort(inputs.begin(), inputs.end());
    return inputs;
}

// The seeds (the corpus) and the inputs the fuzzer found a fault with, named
// after the fault: every one is taken or refused soundly.
TEST(ImportFuzzCorpus, SeedsAndFindingsAreCheckedSoundly) {
    std::vector<fs::path> inputs = Inputs("import-corpus");
    ASSERT_FALSE(inputs.empty()) << "no inputs in import-corpus";
    const std::vector<fs::path> findings = Inputs("import-findings");
    inputs.insert(inputs.end(), findings.begin(), findings.end());
    orvex_test::TempDir workspace;
    for (const fs::path& input : inputs) {
        std::ifstream in(input, std::ios::binary);
        const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                              std::istreambuf_iterator<char>());
        EXPECT_THAT(orvex_fuzz::RunFuzzedImport(bytes.data(), bytes.size(), workspace.Path()),
                    ::testing::IsEmpty())
            << input;
    }
}

} // namespace

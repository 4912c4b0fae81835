// The conversion fuzz target's seed corpus and its findings, run as an
// ordinary test in every build that has the command-line exporter, so the
// inputs it found faults with keep passing without a fuzzing toolchain.

#include "FuzzedConversion.h"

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

void ExpectSoundConversions(const std::vector<fs::path>& inputs) {
    orvex_test::TempDir workspace;
    for (const fs::path& input : inputs) {
        std::ifstream in(input, std::ios::binary);
        const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                              std::istreambuf_iterator<char>());
        EXPECT_THAT(orvex_fuzz::RunFuzzedConversion(bytes.data(), bytes.size(), workspace.Path()),
                    ::testing::IsEmpty())
            << input;
    }
}

TEST(ConversionFuzzCorpus, SeedInputsConvertSoundly) {
    const std::vector<fs::path> inputs = Inputs("conversion-corpus");
    ASSERT_FALSE(inputs.empty()) << "no inputs in conversion-corpus";
    ExpectSoundConversions(inputs);
}

// Each input the fuzzer found a fault with, as it was found (minimised),
// named after the fault.
TEST(ConversionFuzzCorpus, FindingsConvertSoundly) {
    const std::vector<fs::path> inputs = Inputs("conversion-findings");
    if (inputs.empty()) {
        GTEST_SKIP() << "the conversion fuzzer has found no fault yet";
    }
    ExpectSoundConversions(inputs);
}

} // namespace

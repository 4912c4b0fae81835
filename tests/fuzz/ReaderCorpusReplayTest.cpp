// The direct readers' fuzz corpora replayed as an ordinary test in every
// build: each input is read by the program's reader, and alike by assimp's.

#include "FuzzedRead.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

namespace fs = std::filesystem;

void ExpectReadAlike(const char* folder, orvex_fuzz::ReadFormat format) {
    std::vector<fs::path> inputs;
    for (const auto& entry : fs::directory_iterator(fs::path(ORVEX_FUZZ_SOURCE_DIR) / folder)) {
        if (entry.is_regular_file()) {
            inputs.push_back(entry.path());
        }
    }
    std::sort(inputs.begin(), inputs.end());
    ASSERT_FALSE(inputs.empty()) << "no inputs in " << folder;
    for (const fs::path& input : inputs) {
        std::ifstream in(input, std::ios::binary);
        const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                              std::istreambuf_iterator<char>());
        bool directlyRead = false;
        EXPECT_THAT(
            orvex_fuzz::CompareDirectRead(bytes.data(), bytes.size(), format, &directlyRead),
            ::testing::IsEmpty())
            << input;
        // The seeds are files the direct reader takes, where it has work to
        // do; the fuzzer finds those it leaves.
        EXPECT_TRUE(directlyRead) << input;
    }
}

TEST(ReaderFuzzCorpus, PlyInputsReadAsAssimpReadsThem) {
    ExpectReadAlike("ply-corpus", orvex_fuzz::ReadFormat::Ply);
}

TEST(ReaderFuzzCorpus, StlInputsReadAsAssimpReadsThem) {
    ExpectReadAlike("stl-corpus", orvex_fuzz::ReadFormat::Stl);
}

} // namespace

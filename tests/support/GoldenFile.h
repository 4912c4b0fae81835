#pragma once

#include <filesystem>
#include <string>

namespace orvex_test {

// The golden file of the running test: <tests>/<folder>/golden/<Suite>.<Test><suffix>,
// for example writer/golden/MeshGroupWriter.FourCornerForms.obj. Deriving the
// name from the test keeps a test and its files together.
std::filesystem::path GoldenPath(const std::string& folder, const std::string& suffix);

// Compares the whole file with its golden file, byte for byte. On a mismatch
// the test fails with the first differing line and a few lines of context
// from both. ORVEX_UPDATE_GOLDEN=1 writes the actual file as the new golden
// file instead; ORVEX_KEEP_FAILED_OUTPUT=DIR keeps a failing actual file in DIR.
void ExpectMatchesGolden(const std::filesystem::path& actual, const std::filesystem::path& golden);

// The same for text already in memory.
void ExpectTextMatchesGolden(const std::string& actual, const std::filesystem::path& golden);

} // namespace orvex_test

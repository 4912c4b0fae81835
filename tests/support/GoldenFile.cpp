/*
 * Names a golden file after the running test and compares text with it. Bytes decide whether the
 * test passes; splitting into lines happens only after a mismatch, to locate and show the first
 * difference.
 */
#include "GoldenFile.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

namespace orvex_test {

namespace fs = std::filesystem;

namespace {

// Line ends are dropped, so "a" and "a\n" both give one line, "a".
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    std::istringstream in(text);
    while (std::getline(in, line)) {
        lines.push_back(line);
    }
    return lines;
}

std::string Context(const std::vector<std::string>& lines, std::size_t at) {
    constexpr std::size_t span = 3;
    std::ostringstream out;
    // The index is unsigned, so subtracting near the start would wrap around.
    const std::size_t from = at > span ? at - span : 0;
    for (std::size_t i = from; i < lines.size() && i <= at + span; ++i) {
        out << (i == at ? ">> " : "   ") << (i + 1) << ": " << lines[i] << "\n";
    }
    if (at >= lines.size()) {
        out << ">> " << (at + 1) << ": <end of file>\n";
    }
    return out.str();
}

} // namespace

fs::path GoldenPath(const std::string& folder, const std::string& suffix) {
    // Null outside a running test, so call this only from within one.
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    for (char& c : name) {
        // Parameterized tests have slashes in their names, which would otherwise become folders.
        if (c == '/') {
            c = '_';
        }
    }
    return fs::path(ORVEX_TEST_SOURCE_DIR) / folder / "golden" / (name + suffix);
}

void ExpectTextMatchesGolden(const std::string& actual, const fs::path& golden) {
    // Any value starting with 1 selects updating, which returns without comparing.
    if (const char* update = std::getenv("ORVEX_UPDATE_GOLDEN"); update && *update == '1') {
        fs::create_directories(golden.parent_path());
        WriteFile(golden, actual);
        return;
    }
    if (!fs::exists(golden)) {
        ADD_FAILURE() << "no golden file " << golden
                      << " (run with ORVEX_UPDATE_GOLDEN=1 to create it)\nactual:\n"
                      << actual;
        return;
    }
    const std::string expected = ReadFile(golden);
    if (actual == expected) {
        return;
    }
    const auto expectedLines = SplitLines(expected);
    const auto actualLines = SplitLines(actual);
    std::size_t line = 0;
    // Stops at the first difference or at the end of the shorter text, so line can equal either
    // size.
    while (line < expectedLines.size() && line < actualLines.size() &&
           expectedLines[line] == actualLines[line]) {
        ++line;
    }
    std::string keptNote;
    if (const char* keep = std::getenv("ORVEX_KEEP_FAILED_OUTPUT"); keep && *keep) {
        const fs::path kept = fs::path(keep) / golden.filename();
        std::error_code error;
        fs::create_directories(kept.parent_path(), error);
        WriteFile(kept, actual);
        keptNote = "\nactual output kept as " + kept.string();
    }
    ADD_FAILURE() << "output differs from " << golden << " at line " << (line + 1)
                  << (line >= expectedLines.size() && line >= actualLines.size()
                          ? " (line ends or trailing bytes differ)"
                          : "")
                  << "\n--- expected\n"
                  << Context(expectedLines, line) << "+++ actual\n"
                  << Context(actualLines, line) << keptNote;
}

void ExpectMatchesGolden(const fs::path& actual, const fs::path& golden) {
    ExpectTextMatchesGolden(ReadFile(actual), golden);
}

} // namespace orvex_test

#pragma once

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace orvex_test {

// FilePerPart exports whose part files press against the 255-byte limit on
// file names: output file names of 200 to 255 bytes, parts that share one
// name (in one case, or with the case of their letters alternating), in ASCII
// and in two-byte letters. The plug-in's tests and the exporter's run the
// same table.
struct PartFileNameCase {
    std::string label;
    // The output file's name, outputBytes long, ending in ".obj".
    std::string outputName;
    std::size_t outputBytes = 0;
    // Each part's name, as UTF-8.
    std::vector<std::string> partNames;
};

std::ostream& operator<<(std::ostream& out, const PartFileNameCase& nameCase);

std::vector<PartFileNameCase> PartFileNameCases();

// The test's own case folding of the letters the cases use (ASCII, and the
// Latin, Greek and Cyrillic letters of their names): what a
// case-insensitive file system takes for one name.
std::string FoldedForTest(const std::string& utf8);

// True for well-formed UTF-8: no stray continuation byte, no cut or overlong
// sequence, no surrogate, nothing past U+10FFFF.
bool IsValidUtf8(const std::string& text);

// What the files of one finished case must show: every name within 255 bytes
// and valid UTF-8, no two names alike once folded, and one OBJ file for each
// part that was written, holding that part's group alone (so a later part
// overwrote none); every file whole (CheckOutputFolder), no temporary left.
std::vector<std::string> PartFileNameProblems(const std::filesystem::path& folder,
                                              std::size_t partsWritten);

// Ends the test program, naming what it was doing, when it is still alive
// after limit: a name search that never ends (and grows memory while it
// runs) fails the test instead of hanging the suite.
class HangGuard {
public:
    HangGuard(std::string what, std::chrono::seconds limit);
    HangGuard(const HangGuard&) = delete;
    HangGuard& operator=(const HangGuard&) = delete;
    ~HangGuard();

private:
    std::mutex mutex_;
    std::condition_variable done_;
    bool finished_ = false;
    std::thread watcher_;
};

} // namespace orvex_test

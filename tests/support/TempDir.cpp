/*
 * Makes uniquely named folders under the system's temporary directory and deletes them again, and
 * reads and writes whole files in binary so that bytes compare exactly. The constructor claims a
 * folder by creating it, and the destructor restores the owner's access before removing the tree.
 * The symbolic link probe uses such a folder itself.
 */
#include "TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <random>
#include <sstream>

namespace orvex_test {

namespace fs = std::filesystem;

TempDir::TempDir() {
    static std::atomic<unsigned> counter{0};
    std::random_device random;
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string stem = info != nullptr ? std::string(info->test_suite_name()) + "." + info->name()
                                       : std::string("orvex");
    // Parameterized tests have slashes in their names, which would be read as subfolders:
    // "Sizes/Copy.Works/0" becomes "Sizes_Copy.Works_0".
    for (char& c : stem) {
        if (c == '/' || c == '\\') {
            c = '_';
        }
    }
    for (;;) {
        path_ = fs::temp_directory_path() / ("orvex-" + stem + "-" + std::to_string(random()) +
                                             "-" + std::to_string(counter++));
        std::error_code error;
        // True only when this call made the folder, so a name that already exists is never shared;
        // the next round draws another.
        if (fs::create_directory(path_, error)) {
            return;
        }
    }
}

TempDir::~TempDir() {
    std::error_code error;
    // Read-only folders left by failure tests would stop the removal.
    for (auto it = fs::recursive_directory_iterator(path_, error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        // Setting permissions follows links, so a link's target outside the folder would be
        // changed.
        if (!it->is_symlink(error)) {
            // Done before the iterator advances, since that is when it descends into this folder.
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, error);
        }
    }
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, error);
    fs::remove_all(path_, error);
}

std::string TempDir::File(const std::string& name) const {
    // Narrow paths are in the ANSI code page on Windows; u8path and u8string
    // keep the text UTF-8 everywhere.
    return (path_ / fs::u8path(name)).u8string();
}

bool SymlinksAvailable() {
    // Probed once per process; the link's target needn't exist.
    static const bool available = [] {
        const TempDir probe;
        std::error_code error;
        fs::create_symlink("target", probe.Path() / "link", error);
        return !error;
    }();
    return available;
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in.good()) << "cannot read " << path;
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

void WriteFile(const fs::path& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary);
    out << content;
    ASSERT_TRUE(out.good()) << "cannot write " << path;
}

} // namespace orvex_test

#pragma once

#include <filesystem>
#include <string>

namespace orvex_test {

// A fresh folder of its own for one test, removed with everything in it
// (read-only entries included) when the object goes.
class TempDir {
public:
    TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    ~TempDir();

    const std::filesystem::path& Path() const { return path_; }
    // path / name, as UTF-8 text.
    std::string File(const std::string& name) const;

private:
    std::filesystem::path path_;
};

// Whether this system lets the tests make symbolic links: Windows only for
// administrators or in developer mode, Wine not at all.
bool SymlinksAvailable();

// The whole content of a file; fails the test when it can't be read.
std::string ReadFile(const std::filesystem::path& path);
void WriteFile(const std::filesystem::path& path, const std::string& content);

} // namespace orvex_test

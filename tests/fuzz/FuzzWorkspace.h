#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

namespace orvex_fuzz {

// A fuzz target's folder of its own under the temporary folder, for all the
// inputs of one process; removed at exit.
class FuzzWorkspace {
public:
    FuzzWorkspace() {
        std::string name = (std::filesystem::temp_directory_path() / "orvex-fuzz-XXXXXX").string();
        if (mkdtemp(name.data()) == nullptr) {
            std::perror("mkdtemp");
            std::abort();
        }
        path = name;
    }
    FuzzWorkspace(const FuzzWorkspace&) = delete;
    FuzzWorkspace& operator=(const FuzzWorkspace&) = delete;
    ~FuzzWorkspace() {
        std::error_code error;
        std::filesystem::remove_all(path, error);
    }

    std::filesystem::path path;
};

} // namespace orvex_fuzz

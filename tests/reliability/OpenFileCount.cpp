/*
 * Counts this process's open descriptors by listing /proc/self/fd, giving -1 if that can't be
 * opened.
 */
#include "OpenFileCount.h"

#include <filesystem>
#include <system_error>

namespace orvex_test {

int OpenFileCount() {
    std::error_code error;
    std::filesystem::directory_iterator entries("/proc/self/fd", error);
    if (error) {
        return -1;
    }
    // The count includes the descriptor the iterator itself holds open.
    int count = 0;
    for (const auto& entry : entries) {
        static_cast<void>(entry);
        ++count;
    }
    return count;
}

} // namespace orvex_test

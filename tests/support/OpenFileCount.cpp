#include "OpenFileCount.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <filesystem>
#include <system_error>
#endif

namespace orvex_test {

int OpenFileCount() {
#if defined(_WIN32)
    // Every handle of the process, not only files; what the tests compare is
    // the count before and after, while nothing else opens or closes any.
    DWORD count = 0;
    if (GetProcessHandleCount(GetCurrentProcess(), &count) == 0) {
        return -1;
    }
    return static_cast<int>(count);
#else
    std::error_code error;
    std::filesystem::directory_iterator entries("/proc/self/fd", error);
    if (error) {
        return -1;
    }
    int count = 0;
    for (const auto& entry : entries) {
        static_cast<void>(entry);
        ++count;
    }
    return count;
#endif
}

} // namespace orvex_test

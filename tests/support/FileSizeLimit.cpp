/*
 * Lowers the process's soft file size limit in the constructor and puts it back in the destructor,
 * along with the signal handler.
 */
#include "FileSizeLimit.h"

#if defined(__unix__) || defined(__APPLE__)
#include <csignal>
#include <sys/resource.h>
#endif

namespace orvex_test {

#if defined(__unix__) || defined(__APPLE__)

FileSizeLimit::FileSizeLimit(std::uint64_t bytes) {
    rlimit limit{};
    if (getrlimit(RLIMIT_FSIZE, &limit) != 0) {
        return;
    }
    earlierLimit_ = limit.rlim_cur;
    // Ignored before the limit drops, since SIGXFSZ would by default end the process.
    earlierHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    // Only the soft limit changes; the hard one stays, so the destructor can raise it again.
    limit.rlim_cur = static_cast<rlim_t>(bytes);
    active_ = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    if (!active_) {
        std::signal(SIGXFSZ, earlierHandler_);
    }
}

FileSizeLimit::~FileSizeLimit() {
    if (!active_) {
        return;
    }
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = static_cast<rlim_t>(earlierLimit_);
    setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, earlierHandler_);
}

#else

FileSizeLimit::FileSizeLimit(std::uint64_t) {}
FileSizeLimit::~FileSizeLimit() = default;

#endif

} // namespace orvex_test

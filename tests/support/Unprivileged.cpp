#include "Unprivileged.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <exception>
#include <filesystem>

#if defined(__unix__)
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace orvex_test {

namespace {

// The child's exit codes besides 0 (passed) and 1 (an assertion failed).
constexpr int childCouldNotDrop = 77;
constexpr int childThrew = 2;

} // namespace

bool RunWithoutPrivileges(const std::function<void()>& scenario) {
#if defined(__unix__)
    if (geteuid() != 0) {
        scenario();
        return true;
    }
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t child = fork();
    if (child < 0) {
        ADD_FAILURE() << "fork failed";
        return true;
    }
    if (child == 0) {
        // 65534 is nobody on Debian and most other systems.
        const gid_t nobodyGroup = 65534;
        const uid_t nobody = 65534;
        if (setgroups(0, nullptr) != 0 || setgid(nobodyGroup) != 0 || setuid(nobody) != 0 ||
            geteuid() == 0) {
            _exit(childCouldNotDrop);
        }
        int code = 0;
        try {
            scenario();
            code = ::testing::Test::HasFailure() ? 1 : 0;
        } catch (const std::exception& error) {
            std::printf("unprivileged scenario threw: %s\n", error.what());
            code = childThrew;
        } catch (...) {
            std::printf("unprivileged scenario threw a non-standard exception\n");
            code = childThrew;
        }
        std::fflush(stdout);
        std::fflush(stderr);
        // Nothing of the test program's own teardown may run twice.
        _exit(code);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child) {
        ADD_FAILURE() << "waitpid failed";
        return true;
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == childCouldNotDrop) {
        return false;
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "the scenario failed as user nobody; its messages are printed above (status " << status
        << ")";
    return true;
#else
    // Windows keeps access rights in ACLs; permission bits only set the
    // read-only attribute, which does not close a folder, and Wine, running
    // as root in CI, leaves the checks to Unix, which lets root through.
    static_cast<void>(scenario);
    return false;
#endif
}

void OpenToEveryone(const std::filesystem::path& folder) {
    std::filesystem::permissions(folder, std::filesystem::perms::all,
                                 std::filesystem::perm_options::add);
}

} // namespace orvex_test

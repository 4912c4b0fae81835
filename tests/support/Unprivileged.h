#pragma once

#include <filesystem>
#include <functional>

namespace orvex_test {

// Runs scenario where permission bits are enforced. An unprivileged process
// runs it itself. A privileged one (root, as in CI) runs it in a child process
// that has become the user nobody, so read-only folders and unreadable images
// mean there what they mean to a user; the child's failed assertions are
// printed as usual and fail the calling test. Whatever the scenario touches
// must therefore be reachable by nobody (see OpenToEveryone).
//
// Gives false, having run nothing, when a privileged process can't give up
// its privileges, and on Windows, where permission bits mean nothing of the
// kind; the caller then skips.
bool RunWithoutPrivileges(const std::function<void()>& scenario);

// Lets every user create entries in folder, so that an unprivileged scenario
// can work inside a folder a privileged test made.
void OpenToEveryone(const std::filesystem::path& folder);

} // namespace orvex_test

#pragma once

namespace orvex_test {

// The number of file descriptors this process has open, counted in
// /proc/self/fd (on Windows, the process's handles); -1 where the system has
// no such count. The listing's own descriptor is in every count alike, so two
// counts compare directly: a consumer call that leaves a file open shows as a
// higher count afterwards.
int OpenFileCount();

} // namespace orvex_test

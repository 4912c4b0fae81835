#include "run/ProcessConfinement.h"

#include <cstdlib>
#include <cstring>
#include <locale>
#include <sstream>
#include <stdexcept>

#if defined(_WIN32)
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#endif

#if defined(__linux__)
#include <linux/landlock.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#endif

namespace orvex_export {

namespace fs = boost::filesystem;

namespace {

const char* const landlockVariable = "ORVEX_OBJ_EXPORT_LANDLOCK";

// AddressSanitizer reserves terabytes of address space for its shadow
// memory, so a limit on it would end the worker before it starts; a build
// under it keeps only --max-memory's own check of the resident set.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool addressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool addressSanitizer = true;
#else
constexpr bool addressSanitizer = false;
#endif
#else
constexpr bool addressSanitizer = false;
#endif

} // namespace

std::string WorkerSanitizerOptions() {
    if (!addressSanitizer) {
        return std::string();
    }
    const char* options = std::getenv("ASAN_OPTIONS");
    return std::string("ASAN_OPTIONS=") + (options != nullptr ? options : "") +
           ":handle_segv=0:handle_sigbus=0:allocator_may_return_null=1";
}

std::uint64_t DefaultWorkerMemoryBytes() {
    return PhysicalMemoryBytes() / 2;
}

bool WorkerLandlockWanted() {
    const char* value = std::getenv(landlockVariable);
    return value == nullptr || std::strcmp(value, "off") != 0;
}

std::string WorkerBoundsHelpText() {
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text << "\nBounds on this system:\n";
#if defined(_WIN32)
    text << "  The model is read in this process, within --timeout and --max-memory;\n"
            "  a worker process of its own is not built for Windows yet.\n";
#else
    text << "  The model is read, converted and exported by a worker process of its\n"
            "  own. Its memory is held to ";
    if (const std::uint64_t byDefault = DefaultWorkerMemoryBytes(); byDefault > 0) {
        text << byDefault << " bytes\n  (half of this machine's memory)";
    } else {
        text << "what the system allows";
    }
    text << " or --max-memory, whichever is lower\n"
            "  (its address space: that and 1 GiB for its code and stacks); --timeout\n"
            "  holds its processor time too. A worker that dies is named with its\n"
            "  cause, and the earlier export stays.\n";
    const int abi = LandlockAbi();
    if (abi > 0 && WorkerLandlockWanted()) {
        text << "  Landlock (ABI " << abi
             << ") confines the worker: it reads only below the model's\n"
                "  folder, the --texture-root folders and the output's folder, and\n"
                "  writes only below the output's folder.\n";
    } else {
        text << "  No Landlock here ("
             << (abi > 0 ? std::string(landlockVariable) + "=off" : "the kernel offers none")
             << "): the program's own\n"
                "  path checks alone keep the model to its folders.\n";
    }
#endif
    return text.str();
}

#if defined(_WIN32)

void ApplyProcessLimits(const ProcessLimits&) {}

std::uint64_t PhysicalMemoryBytes() {
    MEMORYSTATUSEX status = {};
    status.dwLength = sizeof(status);
    return GlobalMemoryStatusEx(&status) ? status.ullTotalPhys : 0;
}

int LandlockAbi() {
    return 0;
}

std::string ConfineFileAccess(const std::vector<fs::path>&, const std::vector<fs::path>&) {
    return "Windows offers no Landlock";
}

#else

namespace {

void Limit(int resource, const char* name, std::uint64_t soft, std::uint64_t hard) {
    struct rlimit current = {};
    getrlimit(resource, &current);
    // Only ever lowered: a limit the user set (ulimit) that is lower stays.
    struct rlimit wanted = current;
    if (current.rlim_cur == RLIM_INFINITY || soft < current.rlim_cur) {
        wanted.rlim_cur = static_cast<rlim_t>(soft);
    }
    if (current.rlim_max == RLIM_INFINITY || hard < current.rlim_max) {
        wanted.rlim_max = static_cast<rlim_t>(hard);
    }
    if (wanted.rlim_cur > wanted.rlim_max) {
        wanted.rlim_cur = wanted.rlim_max;
    }
    if (setrlimit(resource, &wanted) != 0) {
        throw std::runtime_error(std::string("cannot limit the worker's ") + name + ": " +
                                 std::strerror(errno));
    }
}

} // namespace

void ApplyProcessLimits(const ProcessLimits& limits) {
#if defined(__linux__)
    prctl(PR_SET_PDEATHSIG, SIGKILL);
#endif
    std::signal(SIGXFSZ, SIG_IGN);
    if (limits.addressSpaceBytes && !addressSanitizer) {
        Limit(RLIMIT_AS, "address space", *limits.addressSpaceBytes, *limits.addressSpaceBytes);
    }
    if (limits.cpuSeconds) {
        // SIGXCPU at the soft limit ends the process; the hard one a second
        // later is SIGKILL, should that signal be caught.
        Limit(RLIMIT_CPU, "processor time", *limits.cpuSeconds, *limits.cpuSeconds + 1);
    }
}

std::uint64_t PhysicalMemoryBytes() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    return pages > 0 && pageSize > 0
               ? static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize)
               : 0;
}

#if defined(__linux__)

namespace {

// The rights of ABI 3 and 5, which Debian 12's kernel headers don't name.
constexpr std::uint64_t accessTruncate = 1ULL << 14;
constexpr std::uint64_t accessIoctlDevice = 1ULL << 15;

constexpr std::uint64_t readRights =
    LANDLOCK_ACCESS_FS_EXECUTE | LANDLOCK_ACCESS_FS_READ_FILE | LANDLOCK_ACCESS_FS_READ_DIR;
constexpr std::uint64_t writeRights =
    LANDLOCK_ACCESS_FS_WRITE_FILE | LANDLOCK_ACCESS_FS_REMOVE_DIR | LANDLOCK_ACCESS_FS_REMOVE_FILE |
    LANDLOCK_ACCESS_FS_MAKE_DIR | LANDLOCK_ACCESS_FS_MAKE_REG | LANDLOCK_ACCESS_FS_REFER |
    accessTruncate;

// Every right of the file system that the ABI knows, so that all are closed
// unless a rule grants them.
std::uint64_t HandledRights(int abi) {
    std::uint64_t rights = (LANDLOCK_ACCESS_FS_MAKE_SYM << 1) - 1;
    if (abi >= 2) {
        rights |= LANDLOCK_ACCESS_FS_REFER;
    }
    if (abi >= 3) {
        rights |= accessTruncate;
    }
    if (abi >= 5) {
        rights |= accessIoctlDevice;
    }
    return rights;
}

// What a directory or a file may be granted: a file only the rights that
// act on a file.
constexpr std::uint64_t fileRights = LANDLOCK_ACCESS_FS_EXECUTE | LANDLOCK_ACCESS_FS_READ_FILE |
                                     LANDLOCK_ACCESS_FS_WRITE_FILE | accessTruncate;

// The system's files a running program may still need: shared libraries
// loaded late (NSS, gconv), the locale data, the dynamic linker's cache,
// and its own /proc entries for its memory figures.
const char* const systemFiles[] = {"/usr/lib",         "/usr/lib64",        "/lib",
                                   "/lib64",           "/usr/share/locale", "/usr/lib/locale",
                                   "/etc/ld.so.cache", "/etc/localtime",    "/dev/urandom",
                                   "/dev/null",        "/proc/self"};

// Adds the rule for one path; false when the path can't be opened (a
// system file this machine lacks).
bool AddRule(int ruleset, const fs::path& path, std::uint64_t rights, std::uint64_t handled) {
    const int fd = open(path.c_str(), O_PATH | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    struct stat status = {};
    fstat(fd, &status);
    struct landlock_path_beneath_attr rule = {};
    rule.allowed_access = rights & handled & (S_ISDIR(status.st_mode) ? ~0ULL : fileRights);
    rule.parent_fd = fd;
    const long added =
        syscall(SYS_landlock_add_rule, ruleset, LANDLOCK_RULE_PATH_BENEATH, &rule, 0);
    close(fd);
    return added == 0;
}

} // namespace

int LandlockAbi() {
    const long abi =
        syscall(SYS_landlock_create_ruleset, nullptr, 0, LANDLOCK_CREATE_RULESET_VERSION);
    return abi > 0 ? static_cast<int>(abi) : 0;
}

std::string ConfineFileAccess(const std::vector<fs::path>& readable,
                              const std::vector<fs::path>& writable) {
    const int abi = LandlockAbi();
    if (abi < 1) {
        return "the kernel offers no Landlock";
    }
    const std::uint64_t handled = HandledRights(abi);
    struct landlock_ruleset_attr attributes = {};
    attributes.handled_access_fs = handled;
    const long ruleset = syscall(SYS_landlock_create_ruleset, &attributes, sizeof(attributes), 0);
    if (ruleset < 0) {
        return std::string("Landlock refused a rule set: ") + std::strerror(errno);
    }
    const int fd = static_cast<int>(ruleset);
    for (const char* system : systemFiles) {
        AddRule(fd, system, readRights, handled);
    }
    for (const fs::path& path : readable) {
        AddRule(fd, path, readRights, handled);
    }
    for (const fs::path& path : writable) {
        if (!AddRule(fd, path, readRights | writeRights, handled)) {
            close(fd);
            return "Landlock refused the folder '" + path.string() + "': " + std::strerror(errno);
        }
    }
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
        syscall(SYS_landlock_restrict_self, fd, 0) != 0) {
        const std::string reason = std::strerror(errno);
        close(fd);
        return "Landlock refused to confine the process: " + reason;
    }
    close(fd);
    return std::string();
}

#else

int LandlockAbi() {
    return 0;
}

std::string ConfineFileAccess(const std::vector<fs::path>&, const std::vector<fs::path>&) {
    return "only Linux offers Landlock";
}

#endif

#endif

} // namespace orvex_export

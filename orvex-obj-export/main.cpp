#include "ExportCommand.h"
#include "base/Terminal.h"
#include "import/ModelReader.h"
#include "run/InterruptSignals.h"

#include <cstdlib>

#include <chrono>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#if defined(ORVEX_OBJ_EXPORT_TEST_HOOKS) && !defined(_WIN32)
#include <signal.h>
#endif

namespace {

#if defined(ORVEX_OBJ_EXPORT_TEST_HOOKS)
// Built into a test copy of the program only, never the installed one, so
// that the batch tests have workers that fail as nothing else reliably
// makes them: given an argument whose file name is the value of
// ORVEX_OBJ_EXPORT_TEST_CRASH, the process aborts (dies by SIGABRT); of
// ORVEX_OBJ_EXPORT_TEST_HANG, it waits for SIGINT or SIGTERM and ends with
// its status. In a worker (the process that reads the model), given one of
// ORVEX_OBJ_EXPORT_TEST_WORKER_STALL, it stops taking signals and sleeps,
// as a reader stuck where it never calls back. Gives -1 when none applies.
int TestHook(const std::vector<std::string>& arguments) {
    const auto named = [&arguments](const char* variable) {
        const char* value = std::getenv(variable);
        if (value == nullptr || *value == '\0') {
            return false;
        }
        for (const std::string& argument : arguments) {
#if defined(_WIN32)
            const std::size_t slash = argument.find_last_of("/\\");
#else
            const std::size_t slash = argument.rfind('/');
#endif
            if (argument.compare(slash == std::string::npos ? 0 : slash + 1, std::string::npos,
                                 value) == 0) {
                return true;
            }
        }
        return false;
    };
#if !defined(_WIN32)
    const bool inWorker = !arguments.empty() && arguments[0].rfind("--orvex-worker", 0) == 0;
    if (inWorker && named("ORVEX_OBJ_EXPORT_TEST_WORKER_STALL")) {
        sigset_t all;
        sigfillset(&all);
        sigprocmask(SIG_BLOCK, &all, nullptr);
        for (;;) {
            std::this_thread::sleep_for(std::chrono::seconds(1));
        }
    }
#endif
    if (named("ORVEX_OBJ_EXPORT_TEST_CRASH")) {
        std::abort();
    }
    if (named("ORVEX_OBJ_EXPORT_TEST_HANG")) {
        while (orvex_export::InterruptSignals::Received() == 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return 128 + orvex_export::InterruptSignals::Received();
    }
    return -1;
}
#endif

int Exported(const std::vector<std::string>& arguments) {
    const orvex_export::InterruptSignals interrupts;
#if defined(ORVEX_OBJ_EXPORT_TEST_HOOKS)
    if (const int status = TestHook(arguments); status >= 0) {
        return status;
    }
#endif
    // The reader runs in a worker process, a copy of this executable, where
    // the system lets the program start one as it needs.
#if defined(__linux__)
    const boost::filesystem::path workerProgram = "/proc/self/exe";
#else
    const boost::filesystem::path workerProgram;
#endif
    const int status = orvex_export::ExportCommand::Run(
        arguments, std::cout, std::cerr, orvex_export::IsTerminal(stderr),
        orvex_export::ExportCommand::Ending::ExitProcess, workerProgram);
    if (orvex_export::ModelReader::ImportStillRunning()) {
        // An import that was ended still runs on its thread; the exit
        // handlers would tear down what it uses.
        std::cout.flush();
        std::cerr.flush();
        std::_Exit(status);
    }
    return status;
}

} // namespace

#if defined(_WIN32)
#include "UnicodeConversion.h"

// Windows hands the arguments over in the ANSI code page through main; the
// wide ones keep every character.
int wmain(int argc, wchar_t** argv) {
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) {
        arguments.push_back(Orvex::Utf8FromWide(argv[i]));
    }
    return Exported(arguments);
}
#else
int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    return Exported(arguments);
}
#endif

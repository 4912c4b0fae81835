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

namespace {

#if defined(ORVEX_OBJ_EXPORT_TEST_HOOKS)
// Built into a test copy of the program only, never the installed one, so
// that the batch tests have workers that fail as nothing else reliably
// makes them: given an argument whose file name is the value of
// ORVEX_OBJ_EXPORT_TEST_CRASH, the process aborts (dies by SIGABRT); of
// ORVEX_OBJ_EXPORT_TEST_HANG, it waits for SIGINT or SIGTERM and ends with
// its status. Gives -1 when neither applies.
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
    const int status = orvex_export::ExportCommand::Run(
        arguments, std::cout, std::cerr, orvex_export::IsTerminal(stderr),
        orvex_export::ExportCommand::Ending::ExitProcess);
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

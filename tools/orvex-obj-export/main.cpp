#include "ExportCommand.h"
#include "InterruptSignals.h"
#include "Terminal.h"
#include "import/ModelReader.h"

#include <cstdlib>

#include <iostream>
#include <string>
#include <vector>

namespace {

int Exported(const std::vector<std::string>& arguments) {
    const orvex_export::InterruptSignals interrupts;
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

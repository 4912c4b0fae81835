#include "ExportCommand.h"
#include "Terminal.h"

#include <iostream>
#include <string>
#include <vector>

#if defined(_WIN32)
#include "UnicodeConversion.h"

// Windows hands the arguments over in the ANSI code page through main; the
// wide ones keep every character.
int wmain(int argc, wchar_t** argv) {
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) {
        arguments.push_back(Orvex::Utf8FromWide(argv[i]));
    }
    return orvex_export::ExportCommand::Run(arguments, std::cout, std::cerr,
                                            orvex_export::IsTerminal(stderr));
}
#else
int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    return orvex_export::ExportCommand::Run(arguments, std::cout, std::cerr,
                                            orvex_export::IsTerminal(stderr));
}
#endif

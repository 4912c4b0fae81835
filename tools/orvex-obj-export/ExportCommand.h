#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace orvex_export {

// The program: parses the arguments, reads the model, converts it, and
// streams it through the OBJ consumer as a host does. Gives the exit status:
// 0 when every file was written, 1 when the export failed, 2 for a usage
// error, and 128 plus the signal's number when SIGINT or SIGTERM ended it
// (InterruptSignals). Help, version and the summary go to out; progress
// lines (when showProgress), warnings and errors go to err, with the control
// characters of names and paths escaped (Printable). A failure is one line
// "orvex-obj-export: error: <reason>" naming the file concerned, an
// interrupt one line saying what was left as it was; then no summary.
class ExportCommand {
public:
    static int Run(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
                   bool showProgress);
};

} // namespace orvex_export

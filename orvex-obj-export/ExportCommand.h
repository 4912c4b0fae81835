#pragma once

#include <boost/filesystem/path.hpp>

#include <ostream>
#include <string>
#include <vector>

namespace orvex_export {

// The program: parses the arguments, reads the model, converts it, and
// streams it through the OBJ consumer as a host does. Gives the exit status:
// 0 when every file was written, 1 when the model can't be read or
// converted, 2 for a usage error, 3 when an output file can't be written, 4
// under --strict when the export left something out, and 128 plus the
// signal's number when SIGINT or SIGTERM ended it (InterruptSignals). With
// --report, the ExportReport is written for every run past the usage check,
// a failed one too. Help, version and the summary go to out (to err when the
// report takes out); progress (when showProgress: a line redrawn in place
// and a line per part written), warnings and errors go to err, with the control
// characters of names and paths escaped (Printable). A failure is one line
// "orvex-obj-export: error: <reason>" naming the file concerned, an
// interrupt one line saying what was left as it was; then no summary. With
// --out-dir it runs BatchCommand instead, its workers being copies of the
// running executable.
class ExportCommand {
public:
    // How a successful export ends. TearDown frees the model, the scene and
    // the consumer before Run returns, as a test under a leak checker needs.
    // ExitProcess flushes out, err and C stdio and ends the process with
    // status 0 while they are still held: taking down a large model's scene
    // and assimp's importer costs a fraction of a second, and the operating
    // system takes the memory back at once. Failures always tear down and
    // return.
    enum class Ending { TearDown, ExitProcess };

    // Given workerProgram (this program's own executable), a single export
    // runs in a worker process started from it, which reads, converts and
    // writes under the limits and the confinement of ConfineWorker, while
    // this process checks the outputs, passes on what the worker prints and
    // writes the report; without, everything runs in this process.
    static int Run(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
                   bool showProgress, Ending ending = Ending::TearDown,
                   const boost::filesystem::path& workerProgram = boost::filesystem::path());
};

} // namespace orvex_export

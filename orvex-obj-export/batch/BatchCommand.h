#pragma once

#include "options/CommandLine.h"

#include <boost/filesystem/path.hpp>

#include <cstddef>
#include <ostream>

namespace orvex_export {

// The batch mode, `--out-dir OUT INPUT...`: lists the models as ListModels
// does (or only writes that list, with --manifest-out), then converts each
// in a process of its own started from workerProgram (this program) with an
// argument vector, --jobs at a time: `--quiet --report TEMP OPTIONS -- INPUT
// OUTPUT`, its output folder made first; OPTIONS end in `--threads N`
// (WorkerWriterThreads) unless they hold --threads. A worker that dies by a signal or
// ends without a complete report is that model's failure, status 1, with a
// message naming the model and the signal; the others go on. Each model's
// report, with the input's size and time added (inputBytes, inputModified)
// and the options the model was given (options, without --threads), is kept
// beside its OBJ file as OUTPUT.report.json, which --skip-existing reads; the reports in the
// models' order and a summary line last go to OUT/orvex-obj-export.jsonl or the --report file.
// Workers' messages go to err as they end; a progress line is drawn there when showProgress and not
// --quiet; the summary goes to out. Gives 0 when every model converted,
// otherwise the worst (highest) model status, 1 when the models can't be
// listed, 3 when the list or the reports can't be written. SIGINT or SIGTERM
// (InterruptSignals) stop the starting of workers and are passed on to the
// running ones; then the models that ended are reported and the status is
// 128 plus the signal's number.
class BatchCommand {
public:
    static int Run(const CommandLine& commandLine, const boost::filesystem::path& workerProgram,
                   std::ostream& out, std::ostream& err, bool showProgress);

    // The writer threads of each model when --threads isn't given: the
    // hardware's threads shared out among the models converted at once (the
    // jobs, or the models when they are fewer), at least 1 and at most
    // CommandLine::defaultWriterThreadsAtMost, as for a single export. With
    // the default --jobs, one per core, each model writes on one thread: the
    // workers keep every core busy already, and more threads would only
    // contend for them; a few large models at once still get the cores the
    // other jobs leave.
    static unsigned WorkerWriterThreads(unsigned hardwareThreads, std::size_t jobs,
                                        std::size_t models);
};

} // namespace orvex_export

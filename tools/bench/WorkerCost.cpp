// What the reader's worker process costs: one model exported again and
// again, in turns with the whole export in this process and with the
// program's worker (a copy of orvex-obj-export started for the export), as
// orvex-obj-export runs it. Prints the median wall time of each and the
// difference; measures, never fails on time.
//   orvex-bench-worker-cost PROGRAM MODEL OUT_FOLDER [ROUNDS]
// PROGRAM is the built orvex-obj-export, MODEL any model it reads.

#include "ExportCommand.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Seconds one export takes; exits when it fails.
double ExportSeconds(const std::string& model, const std::string& output,
                     const std::string& workerProgram) {
    std::ostringstream out;
    std::ostringstream err;
    const auto start = std::chrono::steady_clock::now();
    const int status = orvex_export::ExportCommand::Run(
        {"--quiet", model, output}, out, err, false, orvex_export::ExportCommand::Ending::TearDown,
        workerProgram);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (status != 0) {
        std::fprintf(stderr, "the export of %s failed (%d): %s", model.c_str(), status,
                     err.str().c_str());
        std::exit(1);
    }
    return seconds;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4 || argc > 5) {
        std::fprintf(stderr, "usage: %s PROGRAM MODEL OUT_FOLDER [ROUNDS]\n", argv[0]);
        return 2;
    }
    const std::string program = argv[1];
    const std::string model = argv[2];
    const std::string output = std::string(argv[3]) + "/worker-cost.obj";
    const int rounds = argc == 5 ? std::max(1, std::atoi(argv[4])) : 11;
    std::vector<double> inProcess;
    std::vector<double> inWorker;
    // One of each first, unmeasured, so that the files and the model are in
    // the page cache for both.
    ExportSeconds(model, output, "");
    ExportSeconds(model, output, program);
    for (int round = 0; round < rounds; ++round) {
        // In turns, starting with each in every other round, so that a busy
        // moment of the machine falls on both alike.
        if (round % 2 == 0) {
            inProcess.push_back(ExportSeconds(model, output, ""));
            inWorker.push_back(ExportSeconds(model, output, program));
        } else {
            inWorker.push_back(ExportSeconds(model, output, program));
            inProcess.push_back(ExportSeconds(model, output, ""));
        }
    }
    const double alone = Median(inProcess);
    const double worker = Median(inWorker);
    std::printf("%s: median of %d: in one process %.4f s, with the worker %.4f s, "
                "the worker's cost %+.4f s (%+.1f%%)\n",
                model.c_str(), rounds, alone, worker, worker - alone,
                100.0 * (worker - alone) / alone);
    return 0;
}

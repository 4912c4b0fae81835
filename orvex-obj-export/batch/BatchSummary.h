#pragma once

#include "options/CommandLine.h"

#include <ostream>

namespace orvex_export {

// `--summarize MANIFEST`: what a batch run by scripts/batch (GNU parallel,
// Slurm) left, in the records the built-in batch writes. For each model of
// the manifest (INPUT TAB OUTPUT a line, relative paths taken from the
// manifest's folder) its report OUTPUT.report.json, as the export wrote it;
// a model without one whose OUTPUT.status (convert-one.sh's) holds a failing
// status crashed; one with neither did not run. The records, in the
// manifest's order, and the summary record ("orvex-obj-export batch
// summary"; seconds: the sum of the models' own) go to
// orvex-obj-export.jsonl in the deepest folder that holds every output, or
// to the --report file ('-': standard output), replaced whole. Unless
// --quiet, the summary line goes to out. Gives 0 when every model
// converted, otherwise the worst status of a model, at least 1 when a model
// did not run; 1 for a manifest that can't be read, 3 when the records
// can't be written.
int SummarizeBatch(const CommandLine& commandLine, std::ostream& out, std::ostream& err);

} // namespace orvex_export

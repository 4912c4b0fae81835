#pragma once

#include "report/ExportReport.h"

#include <boost/filesystem/path.hpp>

#include <optional>
#include <string>

namespace orvex_export {

// The rule of --skip-existing, for the batch and for a single export given a
// report: the report in reportFile stands for the export `wanted` describes
// when it tells of a successful export (status 0) of the same input path
// with the same size and modification time, the same settings
// (ExportSettings, by value) and the same versions of this program, the
// plug-in and assimp, and every file it lists is still there with the size
// and the checksum (crc32) it lists. Anything else (a failed or interrupted export, a changed
// input, other settings, an upgrade, an edited or missing output, a report of an earlier version
// without settings, a report that is no report) is none: the model is converted again. Gives the
// earlier record, one line of JSON ending in "\n", when it stands.
std::optional<std::string> StandingExport(const boost::filesystem::path& reportFile,
                                          const ExportReport& wanted);

} // namespace orvex_export

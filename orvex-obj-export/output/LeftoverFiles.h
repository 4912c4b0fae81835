#pragma once

#include <boost/filesystem/path.hpp>

#include <string>
#include <vector>

namespace orvex_export {

// The temporary files that earlier exports to `output` left beside it when
// they were killed before they could clean up (SIGKILL, a power cut): the
// plug-in writes each OBJ and MTL file to "<name>.orvex-tmp-<16 hex digits>"
// in its folder first. Only names that start as the files of this output
// do: OUTPUT's own, its MTL file's and its part files'.
//
// They are reported, never removed: an export to the same output that is
// running at this moment has a temporary file of exactly that form, and
// removing it would make that export fail. Sorted; empty when the folder
// can't be listed.
std::vector<boost::filesystem::path> LeftoverTemporaryFiles(const boost::filesystem::path& output);

} // namespace orvex_export

#pragma once

#include <boost/filesystem/path.hpp>

#include <string>
#include <vector>

namespace orvex_export {

// The temporary files that earlier exports to `output` left beside it when
// they were killed before they could clean up (SIGKILL, a power cut): the
// plug-in writes each OBJ and MTL file to "<name>.orvex-tmp-<16 hex digits>"
// in its folder first. Only the temporaries of this output's own files are
// named: OUTPUT's, its MTL file's and, with perPart, its part files' (the
// stem, "_", a part's name and the exact extension). Another model's files
// are never taken for them, even when its name starts as OUTPUT's does
// (cube.obj beside cube2.obj, or cube_wheel.obj when not perPart): an
// export to it may be writing such a file this very moment.
//
// They are reported, never removed: an export to the same output that is
// running at this moment has a temporary file of exactly that form, and
// removing it would make that export fail. Sorted; empty when the folder
// can't be listed.
std::vector<boost::filesystem::path> LeftoverTemporaryFiles(const boost::filesystem::path& output,
                                                            bool perPart);

// Whether fileName is the temporary file of one of output's files, by the
// rule LeftoverTemporaryFiles lists them.
bool IsLeftoverOf(const std::string& fileName, const std::string& outputName, bool perPart);

} // namespace orvex_export

#pragma once

#include "UTF16String.h"

namespace Orvex {

// The texture folder for an export to outputPath: a folder beside the output
// file, named after it, and the first name of its sequence that is free or an
// existing directory; a symbolic link there is passed over like a file,
// whatever it points to. A query only; nothing is created. Throws
// boost::filesystem::filesystem_error when a name's status can't be read.
UTF16String ChooseTextureFolder(const UTF16String& outputPath);

} // namespace Orvex

#pragma once

#include <boost/filesystem/path.hpp>

#include <string>

namespace orvex_export {

// Whether a folder beside output (OUTPUT made absolute) named name may be
// the one the plug-in copies the textures into: it takes the first of
// TextureFolderCandidate's sequence that it can use, the output's name
// without its extension, or that followed by "_" and a number.
bool IsTextureFolderName(const boost::filesystem::path& output, const std::string& name);

} // namespace orvex_export

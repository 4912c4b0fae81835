#pragma once

#include "textures/TextureFolderIndex.h"

#include "UTF16String.h"

namespace Orvex {

// Copies the image at imagePath (as the host gives it, absolute or relative)
// into textureFolder, and gives in relativePath where the MTL files find the
// copy: the folder's own name, "/" and the copy's name. False, with nothing
// touched, when there is no image to copy: the path names no regular file
// (missing, a dangling link, a folder, a device), or ends in a separator, "."
// or "..".
//
// The folder is made on first use; an existing directory is kept as it is,
// and anything else at its name, a symbolic link included, throws.
// The copy takes the image's own file name (control characters become "_"),
// or the first numbered variant (NumberedImageName) that is free or already
// holds the image's bytes: nothing in the folder is ever overwritten, and an
// identical file is reused. index remembers the folder between calls.
//
// Throws boost::filesystem::filesystem_error when the folder can't be made
// or the image can't be read or copied; no cut-short copy is left then.
bool CopyTextureImage(const UTF16String& imagePath, const UTF16String& textureFolder,
                      TextureFolderIndex& index, UTF16String& relativePath);

} // namespace Orvex

#include "textures/ChooseTextureFolder.h"

#include "names/DerivedNames.h"
#include "names/NativePath.h"

#include <boost/filesystem/operations.hpp>

#include <string>

namespace Orvex {

// A name held by anything but a directory is passed over for the next
// candidate; an existing directory is reused as it is.
UTF16String ChooseTextureFolder(const UTF16String& path) {
    for (int number = 0;; ++number) {
        const UTF16String candidate = TextureFolderCandidate(path, number);
        const boost::filesystem::file_status status =
            boost::filesystem::status(NativePath(candidate));
        if (!boost::filesystem::exists(status) || boost::filesystem::is_directory(status)) {
            return candidate;
        }
    }
}

} // namespace Orvex

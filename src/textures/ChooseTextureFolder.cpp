#include "textures/ChooseTextureFolder.h"

#include "names/DerivedNames.h"
#include "names/NativePath.h"

#include <boost/filesystem/operations.hpp>

#include <string>

namespace Orvex {

// A name held by anything but a directory is passed over for the next
// candidate; an existing directory is reused as it is. The entry itself is
// looked at: a symbolic link, even to a directory or to nothing yet, would
// send the image copies wherever it points, so it is passed over too.
UTF16String ChooseTextureFolder(const UTF16String& path) {
    for (int number = 0;; ++number) {
        const UTF16String candidate = TextureFolderCandidate(path, number);
        const boost::filesystem::file_status status =
            boost::filesystem::symlink_status(NativePath(candidate));
        if (!boost::filesystem::exists(status) || boost::filesystem::is_directory(status)) {
            return candidate;
        }
    }
}

} // namespace Orvex

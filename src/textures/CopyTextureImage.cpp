#include "textures/CopyTextureImage.h"

#include "names/CaseFolding.h"
#include "names/DerivedNames.h"
#include "names/NativePath.h"
#include "textures/CopyNewFile.h"
#include "textures/SameFileContents.h"

#include "StringUtil.h"

#include <boost/filesystem/exception.hpp>
#include <boost/filesystem/operations.hpp>
#include <boost/system/error_code.hpp>

#include <optional>
#include <string>

namespace Orvex {

namespace {

// True when the regular file at destination holds the image's bytes. The
// entry itself is looked at, not what a link there points to: a link is
// never written through and never reused.
bool HoldsTheImage(const boost::filesystem::path& image,
                   const boost::filesystem::path& destination) {
    return boost::filesystem::is_regular_file(boost::filesystem::symlink_status(destination)) &&
           SameFileContents(image, destination);
}

// Puts the image into folder under imageName or a numbered variant of it, and
// gives the name used: a copy already made or found with the same bytes, or
// else the first number not yet looked at whose entry is free (copied there)
// or holds the same bytes. Names taken by anything else are passed over and
// remembered, so no name is probed twice. The copy is made from the file a
// symbolic link points to, so the folder holds real images that survive
// being moved.
UTF16String CopyUnderFreeName(const boost::filesystem::path& image,
                              const boost::filesystem::path& folder, const UTF16String& imageName,
                              TextureFolderIndex& index) {
    // The image's checksum is read only when an image of its name is in the
    // folder already; the first of a name is copied at the disk's speed.
    std::optional<TextureFolderIndex::Content> imageContent;
    const auto content = [&]() -> const TextureFolderIndex::Content& {
        if (!imageContent) {
            imageContent = TextureFolderIndex::ContentOf(image);
        }
        return *imageContent;
    };
    const std::wstring family = FoldCase(imageName.Str());
    if (index.NextNumber(family) > 0) {
        index.ChecksumFamily(family, folder);
        for (const UTF16String& copyName : index.SameContent(family, content())) {
            if (HoldsTheImage(image, folder / NativePath(copyName))) {
                return copyName;
            }
        }
    }
    for (int number = index.NextNumber(family);; ++number) {
        const UTF16String copyName = NumberedImageName(imageName, number);
        const boost::filesystem::path destination = folder / NativePath(copyName);
        const std::wstring folded = FoldCase(copyName.Str());
        if (const TextureFolderIndex::Entry* known = index.Find(folded)) {
            index.Pass(family, number);
            index.Checksum(folded, folder);
            if (known->content == content() &&
                HoldsTheImage(image, folder / NativePath(known->name))) {
                return known->name;
            }
            continue;
        }
        const boost::filesystem::file_status entry = boost::filesystem::symlink_status(destination);
        if (!boost::filesystem::exists(entry)) {
            // Fails, and never overwrites, when the destination appeared
            // since the test above.
            CopyNewFile(image, destination);
            index.Record(family, number, copyName,
                         imageContent ? *imageContent : TextureFolderIndex::SizeOf(destination));
            return copyName;
        }
        const TextureFolderIndex::Content found = boost::filesystem::is_regular_file(entry)
                                                      ? TextureFolderIndex::ContentOf(destination)
                                                      : TextureFolderIndex::Content{};
        index.Record(family, number, copyName, found);
        if (found == content() && HoldsTheImage(image, destination)) {
            return copyName;
        }
    }
}

} // namespace

bool CopyTextureImage(const UTF16String& imagePath, const UTF16String& textureFolder,
                      TextureFolderIndex& index, UTF16String& relativePath) {
    // The name is cut at '/' and '\' everywhere, so paths authored on Windows
    // work, and also at a drive's ':' on Windows. An image path ending in a
    // separator, ".", or ".." names no file that could go into the folder: its
    // copy would be the folder itself or its parent. Such a texture is treated
    // as one whose image is missing.
    const UTF16String fileName = StringUtil::ExtractFileName(imagePath);
    const UTF16String imageName = fileName.Substr(FileNameStart(fileName));
    if (NamesNoEntry(imageName.Str())) {
        return false;
    }
    // status follows symbolic links, so a dangling link is a missing image.
    // Only a regular file is an image: a folder or a device named as one is
    // treated as missing too, and never reproduced in the texture folder.
    const boost::filesystem::path image = NativePath(imagePath);
    if (!boost::filesystem::is_regular_file(boost::filesystem::status(image))) {
        return false;
    }
    // Made on first use, so an export without images leaves no folder. An
    // existing directory is kept as it is; anything else in its place throws.
    // create_directory takes a link to a directory for one, so the entry
    // itself is looked at: a link put there since the folder was chosen must
    // not send the copies where it points. A folder made anew holds none of
    // what the index remembers.
    const boost::filesystem::path folder = NativePath(textureFolder);
    const bool madeFolder = boost::filesystem::create_directory(folder);
    if (madeFolder) {
        index.Clear();
    } else if (!boost::filesystem::is_directory(boost::filesystem::symlink_status(folder))) {
        throw boost::filesystem::filesystem_error(
            "boost::filesystem::create_directory", folder,
            boost::system::errc::make_error_code(boost::system::errc::file_exists));
    }
    // The copy's name reaches a map line of the MTL file, so control
    // characters in the image's name become "_" there: a line break would
    // split the line.
    // A folder made for a first copy that failed (a full disk, a file past
    // ulimit -f) is removed again: no empty texture folder is left behind.
    UTF16String copyName;
    try {
        copyName = CopyUnderFreeName(image, folder, ReplaceControlCharacters(imageName), index);
    } catch (...) {
        if (madeFolder) {
            boost::system::error_code ignored;
            boost::filesystem::remove(folder, ignored);
        }
        throw;
    }
    relativePath =
        UTF16String(textureFolder.Str().substr(FileNameStart(textureFolder))) + L"/" + copyName;
    return true;
}

} // namespace Orvex

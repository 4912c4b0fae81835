#include "consumer/OBJConsumerImpl.h"

#include "names/NativePath.h"
#include "textures/CopyNewFile.h"
#include "textures/SameFileContents.h"
#include "writer/NameSanitizer.h"

#include "AssertOption.h"
#include "StringUtil.h"

#include <boost/filesystem/operations.hpp>

#include <string>

namespace Orvex {

namespace {

// Puts the image into folder under imageName, or under the first of
// wood_1.png, wood_2.png, ... whose entry is free or already a regular file
// with the image's bytes, and gives the name used. Nothing in the folder is
// ever overwritten: a second image of the same name, or a stale copy from an
// earlier export, keeps its file and the image gets a name of its own. The
// copy is made from the file a symbolic link points to, so the folder holds
// real images that survive being moved.
UTF16String CopyUnderFreeName(const boost::filesystem::path& image,
                              const boost::filesystem::path& folder, const UTF16String& imageName) {
    const std::wstring& name = imageName.Str();
    const std::size_t dot = name.rfind(L'.');
    // A leading '.' starts a hidden name, not an extension: ".wood" goes on as ".wood_1".
    const std::size_t stemLength = dot == std::wstring::npos || dot == 0 ? name.size() : dot;
    const UTF16String stem(name.substr(0, stemLength));
    const UTF16String extension(name.substr(stemLength));

    UTF16String copyName = imageName;
    for (int number = 1;; ++number) {
        const boost::filesystem::path destination = folder / NativePath(copyName);
        // The entry itself, not what a link there points to: a link is never
        // written through and never reused.
        const boost::filesystem::file_status entry = boost::filesystem::symlink_status(destination);
        if (!boost::filesystem::exists(entry)) {
            // Fails, and never overwrites, when the destination appeared
            // since the test above.
            CopyNewFile(image, destination);
            return copyName;
        }
        if (boost::filesystem::is_regular_file(entry) && SameFileContents(image, destination)) {
            return copyName;
        }
        copyName = stem + L"_" + UTF16String(StringUtil::FromInt(number, "%d")) + extension;
    }
}

} // namespace

ConsumptionReturnTypeEnum OBJConsumerImpl::Consume(IMaterialTexture* texture) {
    if (sceneCache == nullptr) {
        return ConsumptionReleasesObject;
    }
    AssertOption::IsAssertEnabled();
    UTF16String imagePath;
    if (texture->FilePath(imagePath) != ValueSpecified) {
        return ConsumptionReleasesObject;
    }
    // The name is cut at '/' and '\' everywhere, so paths authored on Windows
    // work, and also at a drive's ':' on Windows. An image path ending in a
    // separator, ".", or ".." names no file that could go into the folder: its
    // copy would be the folder itself or its parent. Such a texture is treated
    // as one whose image is missing.
    const UTF16String fileName = StringUtil::ExtractFileName(imagePath);
    const UTF16String imageName = fileName.Substr(FileNameStart(fileName));
    if (NamesNoEntry(imageName.Str())) {
        return ConsumptionReleasesObject;
    }
    // status follows symbolic links, so a dangling link is a missing image.
    // Only a regular file is an image: a folder or a device named as one is
    // treated as missing too, and never reproduced in the texture folder.
    const boost::filesystem::path image = NativePath(imagePath);
    if (!boost::filesystem::is_regular_file(boost::filesystem::status(image))) {
        return ConsumptionReleasesObject;
    }
    // Made on first use, so an export without images leaves no folder. An
    // existing directory is kept as it is; anything else in its place throws.
    const boost::filesystem::path folder = NativePath(textureFolder);
    boost::filesystem::create_directory(folder);
    // The copy's name reaches a map line of the MTL file, so control
    // characters in the image's name become "_" there: a line break would
    // split the line.
    const UTF16String copyName =
        CopyUnderFreeName(image, folder, ReplaceControlCharacters(imageName));

    // Registered last, so a failure above leaves the map as it was.
    TextureEntry& entry = sceneCache->textureMap[texture->Id()];
    entry.texture = texture;
    entry.relativePath =
        UTF16String(textureFolder.Str().substr(FileNameStart(textureFolder))) + L"/" + copyName;
    return ConsumptionKeepsObject;
}

} // namespace Orvex

#include "textures/ChooseTextureFolder.h"

#include "names/NativePath.h"
#include "writer/NameSanitizer.h"

#include "StringUtil.h"

#include <boost/filesystem/operations.hpp>

#include <string>

namespace Orvex {

// The folder is named after the output file without its extension, beside it:
// /out/model.obj gives /out/model. Only the file name's last '.' cuts, never a
// '.' in a folder name, and a leading '.' starts a hidden name rather than an
// extension. An output file name without an extension, or whose cut would
// leave nothing but dots, gives the file name followed by "_textures"
// (/out/model gives /out/model_textures), so the folder always lies in the
// output's folder and is never the output path itself. A name held by
// anything but a directory is passed over for the name followed by "_1", "_2"
// and so on; an existing directory is reused as it is. Control characters in
// the folder's name become "_", as the name reaches every map line of the MTL
// file and a line break there would split them, and so does '\' outside
// Windows (SanitizeDerivedFileName). Nothing is created.
UTF16String ChooseTextureFolder(const UTF16String& path) {
    const std::wstring& text = path.Str();
    const std::size_t nameStart = FileNameStart(path);
    const std::size_t dot = text.rfind(L'.');
    const bool hasExtension = dot != std::wstring::npos && dot > nameStart &&
                              !NamesNoEntry(text.substr(nameStart, dot - nameStart));
    const UTF16String folderName =
        SanitizeDerivedFileName(hasExtension ? UTF16String(text.substr(nameStart, dot - nameStart))
                                             : UTF16String(text.substr(nameStart)) + L"_textures");
    const UTF16String base = UTF16String(text.substr(0, nameStart)) + folderName;

    const UTF16String prefix = base + L"_";
    UTF16String candidate = base;
    for (int number = 1;; ++number) {
        const boost::filesystem::file_status status =
            boost::filesystem::status(NativePath(candidate));
        if (!boost::filesystem::exists(status) || boost::filesystem::is_directory(status)) {
            return candidate;
        }
        candidate = prefix + UTF16String(StringUtil::FromInt(number, "%d"));
    }
}

} // namespace Orvex

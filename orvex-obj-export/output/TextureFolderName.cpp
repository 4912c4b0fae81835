#include "output/TextureFolderName.h"

#include "base/PathText.h"

#include "names/DerivedNames.h"

namespace orvex_export {

bool IsTextureFolderName(const boost::filesystem::path& output, const std::string& name) {
    const Orvex::UTF16String outputName(Orvex::UTF8String(Utf8FromPath(output.filename())));
    const std::string first = Orvex::UTF8String(Orvex::TextureFolderCandidate(outputName, 0)).Str();
    if (name == first) {
        return true;
    }
    return name.size() > first.size() + 1 && name.compare(0, first.size(), first) == 0 &&
           name[first.size()] == '_' &&
           name.find_first_not_of("0123456789", first.size() + 1) == std::string::npos;
}

} // namespace orvex_export

#include "conversion/EmbeddedTextureFolder.h"

#include "base/PathText.h"
#include "base/Terminal.h"
#include "conversion/ImageSignature.h"

#include "FilePtr.h"
#include "names/DerivedNames.h"

#include <assimp/texture.h>
#include <boost/algorithm/string/case_conv.hpp>
#include <boost/filesystem/operations.hpp>
#include <stb_image_write.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <locale>
#include <vector>

namespace orvex_export {

namespace fs = boost::filesystem;

namespace {

// The last component of a name that may be a Windows or POSIX path, with the
// characters that no file system on our platforms accepts replaced by '_'.
// Empty when nothing usable is left.
std::string SafeFileName(const std::string& name) {
    const std::string::size_type slash = name.find_last_of("/\\");
    std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
    for (char& c : base) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || std::string("<>:\"|?*").find(c) != std::string::npos) {
            c = '_';
        }
    }
    if (base == "." || base == "..") {
        return std::string();
    }
    return base;
}

// Room in a file name for "_" and the largest number a variant adds.
constexpr std::size_t variantBytes = 1 + 10;
// The longest extension kept from a texture's name.
constexpr std::size_t maxExtensionBytes = 32;

// ASCII only: the classic locale leaves other bytes of UTF-8 names alone.
std::string AsciiLower(const std::string& text) {
    return boost::algorithm::to_lower_copy(text, std::locale::classic());
}

// The format hint as an extension: lower-case letters and digits only.
std::string HintExtension(const aiTexture& texture) {
    std::string extension;
    for (char c : texture.achFormatHint) {
        if (c == '\0') {
            break;
        }
        if (std::isalnum(static_cast<unsigned char>(c)) != 0) {
            extension += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
    }
    return extension;
}

// "rgba8888", "argb8888", "rgb565": channel letters, then as many digits,
// the bits of each. assimp's readers give such a hint to raw texels.
bool IsTexelLayout(const std::string& hint) {
    const std::size_t letters = std::min(hint.find_first_not_of("rgbal"), hint.size());
    return letters > 0 && hint.size() == 2 * letters &&
           hint.find_first_not_of("0123456789", letters) == std::string::npos;
}

std::string Hint(const aiTexture& texture) {
    std::string hint;
    for (char c : texture.achFormatHint) {
        if (c == '\0') {
            break;
        }
        hint += c;
    }
    return hint;
}

std::string TooLarge(std::uint64_t bytes, std::uint64_t maxImageBytes) {
    return "it is " + std::to_string(bytes) + " bytes, more than --max-texture-bytes allows (" +
           std::to_string(maxImageBytes) + ")";
}

void AppendBytes(void* context, void* data, int size) {
    auto* bytes = static_cast<std::vector<unsigned char>*>(context);
    const auto* first = static_cast<const unsigned char*>(data);
    bytes->insert(bytes->end(), first, first + size);
}

} // namespace

EmbeddedTextureFolder::EmbeddedTextureFolder(std::string modelStem, std::uint64_t maxImageBytes)
    : modelStem_(std::move(modelStem)), maxImageBytes_(maxImageBytes) {}

EmbeddedTextureFolder::~EmbeddedTextureFolder() {
    if (!folder_.empty()) {
        // Only reached when an error is on its way to the user already; a
        // folder left behind in the temporary directory is the lesser harm.
        boost::system::error_code ignored;
        fs::remove_all(folder_, ignored);
    }
}

std::string EmbeddedTextureFolder::Refusal(const aiTexture& texture) const {
    const std::string hint = Hint(texture);
    if (texture.pcData == nullptr || texture.mWidth == 0) {
        return "it holds no data";
    }
    if (texture.mHeight == 0) {
        if (IsTexelLayout(hint)) {
            return "its format hint '" + hint + "' is one of raw texels, but it has no height";
        }
        if (texture.mWidth > maxImageBytes_) {
            return TooLarge(texture.mWidth, maxImageBytes_);
        }
        const std::size_t headSize =
            std::min<std::size_t>(texture.mWidth, ImageSignature::headSize);
        if (ImageSignature::Format(reinterpret_cast<const unsigned char*>(texture.pcData),
                                   headSize) == nullptr) {
            return "its data is no image of a format models use";
        }
        return std::string();
    }
    if (!hint.empty() && !IsTexelLayout(hint)) {
        return "its format hint '" + hint + "' names a file format, but it has a height";
    }
    // assimp counts texels in 32 bits: past that, it holds fewer than the
    // sizes say.
    const std::uint64_t texels = std::uint64_t{texture.mWidth} * texture.mHeight;
    if (texels > UINT32_MAX) {
        return "its " + std::to_string(texture.mWidth) + " x " + std::to_string(texture.mHeight) +
               " texels are more than assimp can hold";
    }
    if (texels * 4 > maxImageBytes_) {
        return TooLarge(texels * 4, maxImageBytes_);
    }
    // The PNG encoder counts its rows, a filter byte each, in an int.
    if ((std::uint64_t{texture.mWidth} * 4 + 1) * texture.mHeight > INT_MAX) {
        return "its " + std::to_string(texture.mWidth) + " x " + std::to_string(texture.mHeight) +
               " texels are more than a PNG image written here can hold";
    }
    return std::string();
}

fs::path EmbeddedTextureFolder::ImageFile(const aiTexture& texture, unsigned index,
                                          std::string& refusal) {
    const auto found = written_.find(index);
    if (found != written_.end()) {
        return found->second;
    }
    refusal = Refusal(texture);
    if (!refusal.empty()) {
        return fs::path();
    }
    if (folder_.empty()) {
        // A folder of our own, new and readable by this user alone: the
        // model's images are nobody else's business, and a folder someone
        // made in advance under a guessed name is never written into.
        fs::path folder;
        do {
            folder = fs::temp_directory_path() / fs::unique_path("orvex-obj-export-%%%%-%%%%-%%%%");
        } while (!fs::create_directory(folder));
        folder_ = folder;
        fs::permissions(folder_, fs::owner_all);
    }
    const fs::path file = folder_ / PathFromUtf8(FileName(texture, index));
    if (texture.mHeight == 0) {
        // Compressed: mWidth bytes of an image file in its own format.
        WriteFile(file, reinterpret_cast<const unsigned char*>(texture.pcData), texture.mWidth);
    } else {
        std::vector<unsigned char> rgba;
        rgba.reserve(static_cast<std::size_t>(texture.mWidth) * texture.mHeight * 4);
        const std::size_t texels = static_cast<std::size_t>(texture.mWidth) * texture.mHeight;
        for (std::size_t i = 0; i < texels; ++i) {
            const aiTexel& texel = texture.pcData[i];
            rgba.insert(rgba.end(), {texel.r, texel.g, texel.b, texel.a});
        }
        std::vector<unsigned char> png;
        const int width = static_cast<int>(texture.mWidth);
        if (stbi_write_png_to_func(AppendBytes, &png, width, static_cast<int>(texture.mHeight), 4,
                                   rgba.data(), width * 4) == 0) {
            throw fs::filesystem_error(
                "cannot encode embedded texture as PNG", file,
                boost::system::errc::make_error_code(boost::system::errc::invalid_argument));
        }
        WriteFile(file, png.data(), png.size());
    }
    written_.emplace(index, file);
    return file;
}

void EmbeddedTextureFolder::Remove() {
    if (!folder_.empty()) {
        fs::remove_all(folder_);
        folder_.clear();
    }
}

std::string EmbeddedTextureFolder::FileName(const aiTexture& texture, unsigned index) {
    const bool compressed = texture.mHeight == 0;
    const std::string hint = compressed ? HintExtension(texture) : std::string("png");
    std::string name = SafeFileName(texture.mFilename.C_Str());
    std::string::size_type dot = name.rfind('.');
    if (name.empty()) {
        name = modelStem_ + "_texture" + std::to_string(index);
        dot = std::string::npos;
    }
    std::string stem = dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
    std::string extension = dot == std::string::npos || dot == 0 ? std::string() : name.substr(dot);
    // Raw texels become PNG whatever the name said; compressed data keeps
    // the extension it was named with.
    if (!compressed || extension.empty()) {
        extension = hint.empty() ? std::string() : "." + hint;
    }
    // A name any file system takes, with room for a variant's number. Bytes
    // that are no UTF-8 become '_': the path reaches the plug-in as Unicode
    // text, where such a byte would become U+FFFD and name a file that isn't
    // there.
    extension =
        Orvex::CutAtCharacterBoundary(WithInvalidUtf8Replaced(extension, '_'), maxExtensionBytes);
    stem = Orvex::CutAtCharacterBoundary(WithInvalidUtf8Replaced(stem, '_'),
                                         Orvex::maxFileNameBytes - extension.size() - variantBytes);
    // Compared without case, as Windows and macOS file systems do.
    std::string candidate = stem + extension;
    for (unsigned variant = index; namesTaken_.count(AsciiLower(candidate)) != 0; ++variant) {
        candidate = stem + "_" + std::to_string(variant) + extension;
    }
    namesTaken_.insert(AsciiLower(candidate));
    return candidate;
}

void EmbeddedTextureFolder::WriteFile(const fs::path& file, const unsigned char* data,
                                      std::size_t size) const {
    Orvex::FilePtr stream(Orvex::UTF8String(Utf8FromPath(file)), Orvex::UTF8String("w"));
    int error = 0;
    if (stream == nullptr) {
        error = stream.OpenError() != 0 ? stream.OpenError() : EIO;
    } else {
        errno = 0;
        if (std::fwrite(data, 1, size, stream) != size || !stream.Close()) {
            // A stream that fails without telling why failed to write.
            error = errno != 0 ? errno : EIO;
        }
    }
    if (error != 0) {
        throw fs::filesystem_error(
            "cannot write embedded texture", file,
            boost::system::error_code(error, boost::system::generic_category()));
    }
}

} // namespace orvex_export

#include "EmbeddedTextureFolder.h"

#include "PathText.h"

#include <assimp/texture.h>
#include <boost/algorithm/string/case_conv.hpp>
#include <boost/filesystem/fstream.hpp>
#include <boost/filesystem/operations.hpp>
#include <stb_image_write.h>

#include <cctype>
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

void AppendBytes(void* context, void* data, int size) {
    auto* bytes = static_cast<std::vector<unsigned char>*>(context);
    const auto* first = static_cast<const unsigned char*>(data);
    bytes->insert(bytes->end(), first, first + size);
}

} // namespace

EmbeddedTextureFolder::EmbeddedTextureFolder(std::string modelStem)
    : modelStem_(std::move(modelStem)) {}

EmbeddedTextureFolder::~EmbeddedTextureFolder() {
    if (!folder_.empty()) {
        // Only reached when an error is on its way to the user already; a
        // folder left behind in the temporary directory is the lesser harm.
        boost::system::error_code ignored;
        fs::remove_all(folder_, ignored);
    }
}

fs::path EmbeddedTextureFolder::ImageFile(const aiTexture& texture, unsigned index) {
    const auto found = written_.find(index);
    if (found != written_.end()) {
        return found->second;
    }
    if (folder_.empty()) {
        fs::path folder =
            fs::temp_directory_path() / fs::unique_path("orvex-obj-export-%%%%-%%%%-%%%%");
        fs::create_directory(folder);
        folder_ = folder;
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
    fs::ofstream stream(file, std::ios::binary | std::ios::trunc);
    if (stream) {
        stream.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        stream.close();
    }
    if (!stream) {
        throw fs::filesystem_error(
            "cannot write embedded texture", file,
            boost::system::errc::make_error_code(boost::system::errc::io_error));
    }
}

} // namespace orvex_export

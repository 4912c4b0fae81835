#include "conversion/TextureResolver.h"

#include "MemoryScene.h"
#include "base/ModelError.h"
#include "base/PathText.h"
#include "conversion/ImageSignature.h"
#include "import/ConfinedIOSystem.h"
#include "import/RegularFileStream.h"
#include "run/RunDeadline.h"

#include <assimp/scene.h>
#include <boost/algorithm/string/case_conv.hpp>
#include <boost/filesystem/operations.hpp>

#include <algorithm>
#include <cctype>
#include <locale>

namespace orvex_export {

namespace fs = boost::filesystem;

namespace {

// ASCII only: the classic locale leaves other bytes of UTF-8 names alone.
std::string AsciiLower(const std::string& text) {
    return boost::algorithm::to_lower_copy(text, std::locale::classic());
}

// "'A'", "'A' or 'B'", "'A', 'B' or 'C'".
std::string PlacesText(const std::vector<fs::path>& places) {
    std::string text;
    for (std::size_t i = 0; i < places.size(); ++i) {
        if (i > 0) {
            text += i + 1 == places.size() ? " or " : ", ";
        }
        text += "'" + Utf8FromPath(places[i]) + "'";
    }
    return text;
}

// glTF's image URIs are percent-encoded; other formats' paths are not.
bool IsGltf(const fs::path& modelFile) {
    const std::string extension = AsciiLower(Utf8FromPath(modelFile.extension()));
    return extension == ".gltf" || extension == ".glb";
}

} // namespace

TextureResolver::TextureResolver(const aiScene& model, const fs::path& modelFile,
                                 EmbeddedTextureFolder& embedded, ConfinedIOSystem& files,
                                 std::uint64_t maxImageBytes, Orvex::MemoryScene& scene,
                                 std::vector<std::string>& warnings)
    : model_(model), modelFile_(modelFile), modelFolder_(modelFile.parent_path()),
      percentEncoded_(IsGltf(modelFile)), embedded_(embedded), files_(files),
      maxImageBytes_(maxImageBytes), scene_(scene), warnings_(warnings) {}

std::string TextureResolver::TextureId(const std::string& reference,
                                       const std::string& materialName) {
    if (RunDeadline::Passed()) {
        throw ModelError("cannot convert '" + Utf8FromPath(modelFile_) +
                             "': " + RunDeadline::Reason(),
                         FailureKind::Timeout);
    }
    if (reference.empty()) {
        return std::string();
    }
    // "*N", or the file name an embedded texture was made from.
    const int embeddedIndex = model_.GetEmbeddedTextureAndIndex(reference.c_str()).second;
    const fs::path image =
        embeddedIndex >= 0
            ? EmbeddedImage(reference, static_cast<unsigned>(embeddedIndex), materialName)
            : FileImage(reference, materialName);
    if (image.empty()) {
        return std::string();
    }
    if (!IsUnicodePath(image)) {
        // The host's strings are Unicode: the bytes would reach the plug-in
        // as U+FFFD, naming no file, and the image would vanish unsaid.
        if (missingReported_.insert(reference).second) {
            warnings_.push_back("texture '" + reference + "' of material '" + materialName +
                                "' at '" + Utf8FromPath(image) +
                                "' is left out: its path is not UTF-8 text, which the names of "
                                "the exported files can't carry; the material is exported "
                                "without it");
        }
        return std::string();
    }
    const std::string imageText = Utf8FromPath(image);
    const auto known = idsByImage_.find(imageText);
    if (known != idsByImage_.end()) {
        return known->second;
    }
    const std::string id = "texture:" + std::to_string(idsByImage_.size());
    Orvex::MemoryMaterialTexture& texture =
        scene_.AddTexture(Orvex::UTF8String(id), Orvex::UTF16String(Orvex::UTF8String(imageText)));
    texture.name = Orvex::UTF16String(Orvex::UTF8String(Utf8FromPath(image.filename())));
    // Texture coordinates of these formats are normalised already: no size,
    // and a scale of one.
    texture.scale = {1.0, 1.0};
    texture.scaleSpecified = true;
    idsByImage_.emplace(imageText, id);
    return id;
}

fs::path TextureResolver::FileImage(const std::string& reference, const std::string& materialName) {
    std::vector<fs::path> places = Places(reference);
    if (percentEncoded_) {
        // glTF URIs are percent-encoded and assimp passes them on as they
        // are; the raw text comes first, as names may hold a '%'.
        const std::string decoded = PercentDecoded(reference);
        if (!decoded.empty() && decoded != reference) {
            for (const fs::path& place : Places(decoded)) {
                if (std::find(places.begin(), places.end(), place) == places.end()) {
                    places.push_back(place);
                }
            }
        }
    }
    fs::path image;
    std::vector<fs::path> notFound;
    std::vector<std::string> refusals;
    for (const fs::path& place : places) {
        std::string refusal;
        image = FindImage(place, refusal);
        if (!image.empty()) {
            break;
        }
        if (refusal.empty()) {
            notFound.push_back(place);
        } else {
            refusals.push_back(refusal);
        }
    }
    const std::string unusable = image.empty() ? std::string() : NotAnImage(image);
    if (!image.empty() && unusable.empty()) {
        return image;
    }
    if (missingReported_.insert(reference).second) {
        // What was wrong with the file found, or where nothing was; then
        // every file refused on the way.
        std::string warning = "texture '" + reference + "' of material '" + materialName + "'";
        if (!unusable.empty()) {
            warning += " at '" + Utf8FromPath(image) + "' is left out: " + unusable;
        } else if (!notFound.empty()) {
            warning += " not found at " + PlacesText(notFound);
        }
        for (std::size_t i = 0; i < refusals.size(); ++i) {
            warning += (i == 0 && unusable.empty() && notFound.empty() ? ": " : "; ") + refusals[i];
        }
        warnings_.push_back(warning + "; the material is exported without it");
    }
    return fs::path();
}

fs::path TextureResolver::EmbeddedImage(const std::string& reference, unsigned index,
                                        const std::string& materialName) {
    std::string refusal;
    const fs::path image = embedded_.ImageFile(*model_.mTextures[index], index, refusal);
    if (image.empty() && missingReported_.insert(reference).second) {
        warnings_.push_back("embedded texture '" + reference + "' of material '" + materialName +
                            "' is left out: " + refusal + "; the material is exported without it");
    }
    return image;
}

std::string TextureResolver::NotAnImage(const fs::path& file) {
    std::string refusal;
    const fs::path real = files_.Admitted(file, refusal);
    const std::unique_ptr<RegularFileStream> stream =
        real.empty() ? nullptr : files_.OpenAdmitted(real, refusal);
    if (stream == nullptr) {
        return refusal;
    }
    if (stream->FileSize() > maxImageBytes_) {
        return "it is " + std::to_string(stream->FileSize()) +
               " bytes, more than --max-texture-bytes allows (" + std::to_string(maxImageBytes_) +
               ")";
    }
    unsigned char head[ImageSignature::headSize];
    const std::size_t size = stream->Read(head, 1, sizeof(head));
    if (ImageSignature::Format(head, size) == nullptr) {
        return "it is no image of a format models use";
    }
    return std::string();
}

fs::path TextureResolver::ExpectedPath(const std::string& reference) const {
    std::string portable = reference;
    for (char& c : portable) {
        if (c == '\\') {
            c = '/';
        }
    }
    fs::path image = PathFromUtf8(portable);
    if (image.is_relative()) {
        image = modelFolder_ / image;
    }
    // In the native separator: Boost's lexically_normal writes a Windows root
    // as "C:/", and the reference had '/' put for '\\'.
    fs::path normal = image.lexically_normal();
    return normal.make_preferred();
}

std::vector<fs::path> TextureResolver::Places(const std::string& reference) const {
    const fs::path expected = ExpectedPath(reference);
    // Models often keep the absolute path of the machine they were made on;
    // their images travel beside them.
    std::vector<fs::path> places{expected};
    const auto add = [&](const fs::path& place) {
        if (std::find(places.begin(), places.end(), place) == places.end()) {
            places.push_back(place);
        }
    };
    fs::path beside = (modelFolder_ / expected.filename()).lexically_normal();
    add(beside.make_preferred());
    // The texture roots after the model's own folder, searched by file name.
    const std::vector<fs::path>& roots = files_.Roots();
    for (std::size_t i = 1; i < roots.size(); ++i) {
        add(roots[i] / expected.filename());
    }
    return places;
}

fs::path TextureResolver::FindImage(const fs::path& image, std::string& refusal) {
    // A path the file system won't look into (a folder without read
    // permission, a loop of links) holds no image: the texture is then left
    // out with a warning, as a missing one is, instead of ending the export.
    const fs::path admitted = files_.Admitted(image, refusal);
    if (!admitted.empty()) {
        return image;
    }
    const fs::path folder = image.parent_path();
    if (!refusal.empty() || !files_.MayList(folder)) {
        return fs::path();
    }
    const std::multimap<std::string, fs::path>& entries = FolderEntries(folder);
    const auto [first, last] = entries.equal_range(AsciiLower(Utf8FromPath(image.filename())));
    for (auto entry = first; entry != last; ++entry) {
        std::string entryRefusal;
        if (!files_.Admitted(entry->second, entryRefusal).empty()) {
            return entry->second;
        }
        if (refusal.empty()) {
            refusal = entryRefusal;
        }
    }
    return fs::path();
}

const std::multimap<std::string, fs::path>& TextureResolver::FolderEntries(const fs::path& folder) {
    const auto known = folderEntries_.find(folder);
    if (known != folderEntries_.end()) {
        return known->second;
    }
    // In the folder's own order among names that differ only in case, as
    // the listing gives them.
    std::multimap<std::string, fs::path> entries;
    boost::system::error_code error;
    for (fs::directory_iterator entry(folder, error); !error && entry != fs::directory_iterator();
         entry.increment(error)) {
        entries.emplace_hint(entries.end(), AsciiLower(Utf8FromPath(entry->path().filename())),
                             entry->path());
    }
    return folderEntries_.emplace(folder, std::move(entries)).first->second;
}

} // namespace orvex_export

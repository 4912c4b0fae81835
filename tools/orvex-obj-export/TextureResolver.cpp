/*
 * Turns a material's texture reference into the id of a texture in the scene, which is added when
 * its image is first met. Embedded textures get their file from the embedded folder; other
 * references are looked for where they point and then beside the model. Ids are kept by the image
 * found, not by the reference, so that several references to one image share a texture. An empty
 * id means the material goes without one.
 */
#include "TextureResolver.h"

#include "MemoryScene.h"
#include "PathText.h"

#include <assimp/scene.h>
#include <boost/algorithm/string/case_conv.hpp>
#include <boost/filesystem/operations.hpp>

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

} // namespace

TextureResolver::TextureResolver(const aiScene& model, fs::path modelFolder,
                                 EmbeddedTextureFolder& embedded, Orvex::MemoryScene& scene,
                                 std::vector<std::string>& warnings)
    : model_(model), modelFolder_(std::move(modelFolder)), embedded_(embedded), scene_(scene),
      warnings_(warnings) {}

std::string TextureResolver::TextureId(const std::string& reference,
                                       const std::string& materialName) {
    if (reference.empty()) {
        return std::string();
    }
    fs::path image;
    // "*N", or the file name an embedded texture was made from.
    const int embeddedIndex = model_.GetEmbeddedTextureAndIndex(reference.c_str()).second;
    // The index is negative when the model embeds no such texture; the reference is then a path.
    if (embeddedIndex >= 0) {
        const unsigned index = static_cast<unsigned>(embeddedIndex);
        image = embedded_.ImageFile(*model_.mTextures[index], index);
    } else {
        const std::vector<fs::path> places = Places(reference);
        for (const fs::path& place : places) {
            image = FindImage(place);
            if (!image.empty()) {
                break;
            }
        }
        if (image.empty()) {
            // insert tells whether the reference is new to the set: one that many materials share
            // is warned of once, with the first material's name.
            if (missingReported_.insert(reference).second) {
                warnings_.push_back("texture '" + reference + "' of material '" + materialName +
                                    "' not found at " + PlacesText(places) +
                                    "; the material is exported without it");
            }
            return std::string();
        }
    }
    const std::string imageText = Utf8FromPath(image);
    const auto known = idsByImage_.find(imageText);
    if (known != idsByImage_.end()) {
        return known->second;
    }
    // The number is the map's size before this image is added: "texture:0", then "texture:1".
    // Without the emplace below, the next image would get the same id.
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

fs::path TextureResolver::ExpectedPath(const std::string& reference) const {
    // Outside Windows a backslash is an ordinary character of a file name, so "maps\wood.png"
    // would be one name instead of a folder and a file.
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
    // Works on the text alone, without the disk. It makes "maps/../wood.png" and "wood.png" one
    // path, which the comparison in Places and the map of ids rely on.
    return image.lexically_normal();
}

std::vector<fs::path> TextureResolver::Places(const std::string& reference) const {
    const fs::path expected = ExpectedPath(reference);
    // Models often keep the absolute path of the machine they were made on;
    // their images travel beside them.
    const fs::path beside = (modelFolder_ / expected.filename()).lexically_normal();
    // A reference without a folder leads to the same path both ways; listing it once spares a
    // second search and a warning that names it twice.
    if (beside == expected) {
        return {expected};
    }
    // For a model in /work, "/home/maps/wood.png" gives that path first and then "/work/wood.png".
    return {expected, beside};
}

fs::path TextureResolver::FindImage(const fs::path& image) const {
    // An exact match wins, and the folder isn't listed for it.
    if (fs::is_regular_file(image)) {
        return image;
    }
    const fs::path folder = image.parent_path();
    if (!fs::is_directory(folder)) {
        return fs::path();
    }
    // Models made where case doesn't matter may say "Wood.PNG" for "wood.png". The entry's own
    // path is returned, spelled as it is on the disk.
    const std::string wanted = AsciiLower(Utf8FromPath(image.filename()));
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        if (AsciiLower(Utf8FromPath(entry.path().filename())) == wanted &&
            fs::is_regular_file(entry.status())) {
            return entry.path();
        }
    }
    return fs::path();
}

} // namespace orvex_export

#pragma once

#include <boost/filesystem/path.hpp>

#include <cstdint>
#include <map>
#include <set>
#include <string>

struct aiTexture;

namespace orvex_export {

// A temporary folder that holds the textures embedded in a model (GLB, FBX)
// as image files, so that they reach the plug-in like any other image. The
// folder is made on first use and removed with everything in it by Remove(),
// or by the destructor when an error cut the export short.
//
// Names: the embedded texture's own file name when it has one (the name of
// the image it was made from in FBX files, for example), or else
// <model>_texture<N>, N being its index in the model. Compressed data keeps
// its format, with the format hint as extension when the name has none;
// uncompressed ARGB8888 texels are written as PNG. A name taken already gets
// _<N> added, so distinct textures never share a file.
//
// assimp hands over sizes as the file said them, so a texture is checked
// against what it can hold before a byte of it is read: compressed data
// needs a format hint that names a file format (not a texel layout such as
// "rgba8888", which a reader sets for texels it failed to make) and must
// begin as an image does (ImageSignature); raw texels need a width and a
// height whose product assimp could count in 32 bits. Neither may be larger
// than maxImageBytes. A texture that fails is written nowhere.
class EmbeddedTextureFolder {
public:
    EmbeddedTextureFolder(std::string modelStem, std::uint64_t maxImageBytes);
    EmbeddedTextureFolder(const EmbeddedTextureFolder&) = delete;
    EmbeddedTextureFolder& operator=(const EmbeddedTextureFolder&) = delete;
    ~EmbeddedTextureFolder();

    // The image file of the texture with index `index`, written on the first
    // request. Empty, with the reason in `refusal`, when the texture fails
    // its checks. Throws boost::filesystem::filesystem_error when it can't
    // be written.
    boost::filesystem::path ImageFile(const aiTexture& texture, unsigned index,
                                      std::string& refusal);

    // Removes the folder; throws when that fails.
    void Remove();

private:
    // Why the texture can't be used; empty when it can.
    std::string Refusal(const aiTexture& texture) const;
    std::string FileName(const aiTexture& texture, unsigned index);
    void WriteFile(const boost::filesystem::path& file, const unsigned char* data,
                   std::size_t size) const;

    std::string modelStem_;
    std::uint64_t maxImageBytes_;
    // Empty until the first texture is written.
    boost::filesystem::path folder_;
    std::map<unsigned, boost::filesystem::path> written_;
    std::set<std::string> namesTaken_;
};

} // namespace orvex_export

#pragma once

#include <boost/filesystem/path.hpp>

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
class EmbeddedTextureFolder {
public:
    explicit EmbeddedTextureFolder(std::string modelStem);
    EmbeddedTextureFolder(const EmbeddedTextureFolder&) = delete;
    EmbeddedTextureFolder& operator=(const EmbeddedTextureFolder&) = delete;
    ~EmbeddedTextureFolder();

    // The image file of the texture with index `index`, written on the first
    // request. Throws boost::filesystem::filesystem_error when it can't be
    // written.
    boost::filesystem::path ImageFile(const aiTexture& texture, unsigned index);

    // Removes the folder; throws when that fails.
    void Remove();

private:
    std::string FileName(const aiTexture& texture, unsigned index);
    void WriteFile(const boost::filesystem::path& file, const unsigned char* data,
                   std::size_t size) const;

    std::string modelStem_;
    // Empty until the first texture is written.
    boost::filesystem::path folder_;
    std::map<unsigned, boost::filesystem::path> written_;
    std::set<std::string> namesTaken_;
};

} // namespace orvex_export

#pragma once

#include "conversion/EmbeddedTextureFolder.h"

#include <boost/filesystem/path.hpp>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

struct aiScene;

namespace Orvex {
class MemoryScene;
}

namespace orvex_export {

class ConfinedIOSystem;

// Turns the texture references of a model's materials into material textures
// of the scene, one per distinct image file.
//
// A reference is an embedded texture ("*0", or the name an FBX file gives
// it), written out through the EmbeddedTextureFolder, or an image path:
// relative paths are taken from the model's folder, '\' is read as a
// separator (models authored on Windows). When no file has the exact name,
// a file in the same folder whose name differs only in ASCII case is taken,
// as Windows would find it; failing that, the image of that name in the
// model's own folder, then in each texture root in turn. The references of
// glTF models are URIs: when the text as given finds nothing, it is
// percent-decoded and looked for again.
//
// Every path is checked through the ConfinedIOSystem: a file outside the
// roots, or no regular file, is never taken, nor is an image whose path is
// not Unicode text (IsUnicodePath), which the plug-in's strings can't hold. The file found must
// begin as an image does (ImageSignature) and hold at most maxImageBytes; it is read through the
// same system, which records it.
class TextureResolver {
public:
    // All references are kept until the resolver goes.
    TextureResolver(const aiScene& model, const boost::filesystem::path& modelFile,
                    EmbeddedTextureFolder& embedded, ConfinedIOSystem& files,
                    std::uint64_t maxImageBytes, Orvex::MemoryScene& scene,
                    std::vector<std::string>& warnings);

    // The id of the scene's texture for the reference, added on first use.
    // Empty when there is no image to use; a warning then says why, naming
    // the material and, when nothing was found, every path looked for and
    // every file refused, once per reference. Throws ModelError once the
    // run's --timeout has passed (RunDeadline).
    std::string TextureId(const std::string& reference, const std::string& materialName);

private:
    // The paths to look for the reference at, in order, without repeats.
    std::vector<boost::filesystem::path> Places(const std::string& reference) const;
    // Where the reference points, from the model's folder.
    boost::filesystem::path ExpectedPath(const std::string& reference) const;
    // The file at that path, or at a path differing only in the case of the
    // file name, when the model may read it; empty when there is none, when
    // the file system refuses to look, and when it is refused (refusal then
    // says why).
    boost::filesystem::path FindImage(const boost::filesystem::path& image, std::string& refusal);
    // The entries of a folder by their names with ASCII letters in lower
    // case, listed on first use and kept for the resolver's life, so that a
    // model of many references to missing images costs one listing of each
    // folder, not one per reference.
    const std::multimap<std::string, boost::filesystem::path>&
    FolderEntries(const boost::filesystem::path& folder);
    // Why the file can't be used as an image; empty when it can.
    std::string NotAnImage(const boost::filesystem::path& file);
    // The image file the reference leads to; empty with a warning when there
    // is none to use.
    boost::filesystem::path FileImage(const std::string& reference,
                                      const std::string& materialName);
    // The image file of an embedded texture; empty with a warning when it
    // fails its checks.
    boost::filesystem::path EmbeddedImage(const std::string& reference, unsigned index,
                                          const std::string& materialName);

    const aiScene& model_;
    boost::filesystem::path modelFile_;
    boost::filesystem::path modelFolder_;
    // glTF and GLB: references are percent-encoded URIs.
    bool percentEncoded_;
    EmbeddedTextureFolder& embedded_;
    ConfinedIOSystem& files_;
    std::uint64_t maxImageBytes_;
    Orvex::MemoryScene& scene_;
    std::vector<std::string>& warnings_;
    // By the image's path, as UTF-8.
    std::map<std::string, std::string> idsByImage_;
    std::set<std::string> missingReported_;
    std::map<boost::filesystem::path, std::multimap<std::string, boost::filesystem::path>>
        folderEntries_;
};

} // namespace orvex_export

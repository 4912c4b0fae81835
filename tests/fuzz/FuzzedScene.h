#pragma once

#include "FailingMesh.h"
#include "FuzzInput.h"

#include "MemoryScene.h"

#include <filesystem>
#include <memory>
#include <utility>
#include <vector>

namespace orvex_fuzz {

// A scene as a host could hand it over, made from fuzz input: textures whose
// images are regular files, folders, FIFOs, links or nothing; styles with or
// without each property; meshes with any counts, facets of any size, indices
// inside or (when allowed) outside the mesh, facet style sets, texture sets
// that fail reads, and reads that throw; geometric sets, parts and a file
// naming known and unknown ids. Ids come from one small pool, so objects of
// different kinds share ids and parts name what exists and what does not.
class FuzzedScene {
public:
    // Makes under sources the image entries that textures may name.
    static void MakeImageSources(const std::filesystem::path& sources);

    // allowIndicesOutOfRange: facets may give indices outside their mesh.
    FuzzedScene(FuzzInput& input, const std::filesystem::path& sources,
                bool allowIndicesOutOfRange);

    std::vector<std::unique_ptr<Orvex::MemoryMaterialTexture>> textures;
    std::vector<std::unique_ptr<Orvex::MemoryRenderStyle>> styles;
    std::vector<std::unique_ptr<orvex_test::FailingMesh>> meshes;
    std::vector<std::unique_ptr<Orvex::MemoryGeometricSet>> geometricSets;
    std::vector<std::unique_ptr<Orvex::MemoryPart>> parts;
    // Null when the translation has no file object.
    std::unique_ptr<Orvex::MemoryFile> file;
    Orvex::MemoryUniverse universe;

    // Some facet index lies outside its mesh.
    bool indicesOutOfRange = false;
    // Some mesh read throws the host's exception.
    bool hostThrows = false;
    // Some part's name is too long for a file name of its own.
    bool longPartNames = false;

private:
    Orvex::UTF8String Id();
    Orvex::UTF16String Name();
    // The id is read before the name in a statement of its own: as two
    // arguments of one call they would be read in whichever order the
    // compiler picks, and one input would make one scene under gcc and
    // another under the fuzzer's clang.
    template <typename Object> std::unique_ptr<Object> Named() {
        Orvex::UTF8String id = Id();
        return std::make_unique<Object>(std::move(id), Name());
    }
    Orvex::IdSet Ids(std::uint32_t maxCount);
    Orvex::Color AnyColor();
    void AddTexture(const std::filesystem::path& sources);
    void AddStyle();
    void AddMesh(bool allowIndicesOutOfRange);
    int Index(std::uint32_t count, bool allowOutOfRange);

    FuzzInput& input_;
};

} // namespace orvex_fuzz

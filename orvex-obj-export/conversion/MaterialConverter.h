#pragma once

#include "base/ExportWarning.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct aiMaterial;

namespace Orvex {
class MemoryScene;
}

namespace orvex_export {

class TextureResolver;

// Turns assimp materials into render styles: colours (ambient, diffuse,
// specular, transparent as transmission filter), shininess, opacity, and the
// ambient, diffuse and specular textures. Values the model doesn't give stay
// unspecified, so the MTL file says only what the model says. The maps an
// MTL file of the plug-in doesn't carry (bump and normal, opacity, emissive)
// are left out with a warning for each kind and material, into warnings
// about the model at modelPath; past materialsWarnedPerKind materials of a
// kind, WarnOfTheRest counts the rest in one.
class MaterialConverter {
public:
    MaterialConverter(TextureResolver& textures, std::vector<ExportWarning>& warnings,
                      std::string modelPath)
        : textures_(textures), warnings_(warnings), modelPath_(std::move(modelPath)) {}

    // Adds the render style of the model's material `index`, with the id
    // StyleId(index).
    void Add(const aiMaterial& material, unsigned index, Orvex::MemoryScene& scene);
    void WarnOfTheRest();

    static constexpr std::uint64_t materialsWarnedPerKind = 100;

    static std::string StyleId(unsigned index);
    // The texture-coordinate channel that the material's diffuse texture
    // reads; 0 when it names none.
    static unsigned DiffuseUvChannel(const aiMaterial& material);

private:
    // shown: the material as the warnings name it.
    void WarnOfLeftOutMaps(const aiMaterial& material, const std::string& shown);

    TextureResolver& textures_;
    std::vector<ExportWarning>& warnings_;
    std::string modelPath_;
    // Materials with a left-out map, by the warning's kind.
    std::map<std::string, std::uint64_t> materialsWarned_;
};

} // namespace orvex_export

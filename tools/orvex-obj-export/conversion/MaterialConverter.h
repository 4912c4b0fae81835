#pragma once

#include <string>

struct aiMaterial;

namespace Orvex {
class MemoryScene;
}

namespace orvex_export {

class TextureResolver;

// Turns assimp materials into render styles: colours (ambient, diffuse,
// specular, transparent as transmission filter), shininess, opacity, and the
// ambient, diffuse and specular textures. Values the model doesn't give stay
// unspecified, so the MTL file says only what the model says.
class MaterialConverter {
public:
    explicit MaterialConverter(TextureResolver& textures) : textures_(textures) {}

    // Adds the render style of the model's material `index`, with the id
    // StyleId(index).
    void Add(const aiMaterial& material, unsigned index, Orvex::MemoryScene& scene);

    static std::string StyleId(unsigned index);
    // The texture-coordinate channel that the material's diffuse texture
    // reads; 0 when it names none.
    static unsigned DiffuseUvChannel(const aiMaterial& material);

private:
    TextureResolver& textures_;
};

} // namespace orvex_export

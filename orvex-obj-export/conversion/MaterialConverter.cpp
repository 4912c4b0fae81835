#include "conversion/MaterialConverter.h"

#include "MemoryScene.h"
#include "base/CountText.h"
#include "conversion/QuotedNames.h"
#include "conversion/TextureResolver.h"

#include <assimp/material.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <optional>

namespace orvex_export {

namespace {

std::optional<Orvex::Color> ColorOf(const aiMaterial& material, const char* key, unsigned type,
                                    unsigned index) {
    aiColor3D color;
    if (material.Get(key, type, index, color) != AI_SUCCESS) {
        return std::nullopt;
    }
    return Orvex::Color(color.r, color.g, color.b);
}

std::optional<double> FiniteValue(const aiMaterial& material, const char* key, unsigned type,
                                  unsigned index) {
    ai_real value = 0;
    if (material.Get(key, type, index, value) != AI_SUCCESS || !std::isfinite(value)) {
        return std::nullopt;
    }
    return static_cast<double>(value);
}

// The first texture of the type, as the model names it; empty when none.
std::string TextureReference(const aiMaterial& material, aiTextureType type) {
    aiString path;
    if (material.GetTextureCount(type) == 0 || material.GetTexture(type, 0, &path) != AI_SUCCESS) {
        return std::string();
    }
    return path.C_Str();
}

// The kinds of map the plug-in's MTL files don't carry (it writes map_Ka,
// map_Kd and map_Ks), each with the assimp texture types that hold it.
struct LeftOutMap {
    const char* kind;
    const char* what;
    std::initializer_list<aiTextureType> types;
};

const LeftOutMap leftOutMaps[] = {
    {"bump-map",
     "bump or normal map",
     {aiTextureType_HEIGHT, aiTextureType_NORMALS, aiTextureType_NORMAL_CAMERA}},
    {"opacity-map", "opacity map", {aiTextureType_OPACITY}},
    {"emissive-map", "emissive map", {aiTextureType_EMISSIVE, aiTextureType_EMISSION_COLOR}},
    {"shininess-map", "shininess map", {aiTextureType_SHININESS}},
    {"displacement-map", "displacement map", {aiTextureType_DISPLACEMENT}},
    {"reflection-map", "reflection map", {aiTextureType_REFLECTION}},
    {"occlusion-map",
     "ambient occlusion or light map",
     {aiTextureType_AMBIENT_OCCLUSION, aiTextureType_LIGHTMAP}},
    // assimp gives glTF's combined metallic-roughness texture as UNKNOWN.
    {"pbr-map",
     "metallic, roughness, sheen, clearcoat or transmission map",
     {aiTextureType_METALNESS, aiTextureType_DIFFUSE_ROUGHNESS, aiTextureType_SHEEN,
      aiTextureType_CLEARCOAT, aiTextureType_TRANSMISSION, aiTextureType_UNKNOWN}},
};

} // namespace

std::string MaterialConverter::StyleId(unsigned index) {
    return "material:" + std::to_string(index);
}

unsigned MaterialConverter::DiffuseUvChannel(const aiMaterial& material) {
    int channel = 0;
    const aiTextureType type = material.GetTextureCount(aiTextureType_DIFFUSE) > 0
                                   ? aiTextureType_DIFFUSE
                                   : aiTextureType_BASE_COLOR;
    if (material.Get(AI_MATKEY_UVWSRC(type, 0), channel) != AI_SUCCESS || channel < 0) {
        return 0;
    }
    return static_cast<unsigned>(channel);
}

void MaterialConverter::Add(const aiMaterial& material, unsigned index, Orvex::MemoryScene& scene) {
    aiString name;
    material.Get(AI_MATKEY_NAME, name);
    Orvex::MemoryRenderStyle& style = scene.AddStyle(
        Orvex::UTF8String(StyleId(index)), Orvex::UTF16String(Orvex::UTF8String(name.C_Str())));

    style.ambient = ColorOf(material, AI_MATKEY_COLOR_AMBIENT);
    style.diffuse = ColorOf(material, AI_MATKEY_COLOR_DIFFUSE);
    if (!style.diffuse) {
        // Metallic-roughness materials that carry only a base colour.
        style.diffuse = ColorOf(material, AI_MATKEY_BASE_COLOR);
    }
    style.specular = ColorOf(material, AI_MATKEY_COLOR_SPECULAR);
    style.transmissionFilter = ColorOf(material, AI_MATKEY_COLOR_TRANSPARENT);
    // assimp gives the Phong exponent, 0 to 1000 (OBJ's Ns); the render
    // style holds it as a fraction of 1000.
    if (const std::optional<double> shininess = FiniteValue(material, AI_MATKEY_SHININESS)) {
        style.shininess = std::clamp(*shininess / 1000.0, 0.0, 1.0);
    }
    style.opacity = FiniteValue(material, AI_MATKEY_OPACITY);

    const std::string materialName = name.C_Str();
    std::string diffuse = TextureReference(material, aiTextureType_DIFFUSE);
    if (diffuse.empty()) {
        diffuse = TextureReference(material, aiTextureType_BASE_COLOR);
    }
    const std::pair<std::optional<Orvex::UTF8String>*, std::string> maps[] = {
        {&style.ambientTextureId, TextureReference(material, aiTextureType_AMBIENT)},
        {&style.diffuseTextureId, diffuse},
        {&style.specularTextureId, TextureReference(material, aiTextureType_SPECULAR)},
    };
    for (const auto& [textureId, reference] : maps) {
        const std::string id = textures_.TextureId(reference, materialName);
        if (!id.empty()) {
            *textureId = Orvex::UTF8String(id);
        }
    }
    WarnOfLeftOutMaps(material, materialName.empty() ? "material " + std::to_string(index)
                                                     : "material '" + materialName + "'");
}

void MaterialConverter::WarnOfLeftOutMaps(const aiMaterial& material, const std::string& shown) {
    // The MTL file carries the first diffuse texture, of the type it was
    // taken from; alternate skins and layered textures are the rest.
    const aiTextureType diffuseType = material.GetTextureCount(aiTextureType_DIFFUSE) > 0
                                          ? aiTextureType_DIFFUSE
                                          : aiTextureType_BASE_COLOR;
    const unsigned diffuseCount = material.GetTextureCount(diffuseType);
    if (diffuseCount > 1 &&
        ++materialsWarned_["extra-diffuse-textures"] <= materialsWarnedPerKind) {
        std::vector<std::string> references;
        for (unsigned i = 1; i < diffuseCount; ++i) {
            aiString path;
            material.GetTexture(diffuseType, i, &path);
            references.push_back(path.C_Str());
        }
        warnings_.push_back(ExportWarning{
            "extra-diffuse-textures",
            shown + ": " +
                Counted(diffuseCount - 1, "more diffuse texture", "more diffuse textures") + " (" +
                QuotedNames(references) + ") " + (diffuseCount == 2 ? "is" : "are") +
                " left out: the MTL file carries one diffuse map",
            modelPath_, true});
    }
    for (const LeftOutMap& map : leftOutMaps) {
        std::string reference;
        for (const aiTextureType type : map.types) {
            reference = TextureReference(material, type);
            if (!reference.empty()) {
                break;
            }
        }
        if (reference.empty() || ++materialsWarned_[map.kind] > materialsWarnedPerKind) {
            continue;
        }
        warnings_.push_back(ExportWarning{
            map.kind,
            shown + ": its " + map.what + " '" + reference +
                "' is left out: the MTL file carries ambient, diffuse and specular maps only",
            modelPath_, true});
    }
}

void MaterialConverter::WarnOfTheRest() {
    for (const auto& [kind, count] : materialsWarned_) {
        if (count > materialsWarnedPerKind) {
            warnings_.push_back(ExportWarning{
                kind,
                "and " +
                    Counted(count - materialsWarnedPerKind, "more material", "more materials") +
                    " with the same warning (" + kind + ")",
                modelPath_, true});
        }
    }
}

} // namespace orvex_export

/*
 * Keeps a texture's data in public fields and answers the IMaterialTexture queries from them. An
 * absent path or size gives ValueNotSpecified and leaves the caller's outputs untouched, whereas
 * Scale fills its outputs either way.
 */
#pragma once

#include "IMaterialTexture.h"

#include <optional>
#include <utility>

namespace Orvex {

// A material texture held in memory. Scale is (1, 1) unless set.
class MemoryMaterialTexture : public IMaterialTexture {
public:
    MemoryMaterialTexture() = default;
    // The name stays empty, and the path counts as specified even if it is an empty string.
    MemoryMaterialTexture(UTF8String textureId, UTF16String path)
        : id(std::move(textureId)), filePath(std::move(path)) {}

    UTF8String Id() const override { return id; }
    UTF16String Name() const override { return name; }
    IsValueSpecifiedEnum FilePath(UTF16String& path) const override {
        if (!filePath) {
            return ValueNotSpecified;
        }
        path = *filePath;
        return ValueSpecified;
    }
    IsValueSpecifiedEnum Size(double& width, double& height) const override {
        if (!size) {
            return ValueNotSpecified;
        }
        width = size->first;
        height = size->second;
        return ValueSpecified;
    }
    IsValueSpecifiedEnum Scale(double& uScale, double& vScale) const override {
        uScale = scale.first;
        vScale = scale.second;
        return scaleSpecified ? ValueSpecified : ValueNotSpecified;
    }

    UTF8String id;
    UTF16String name;
    std::optional<UTF16String> filePath;
    std::optional<std::pair<double, double>> size;
    std::pair<double, double> scale{1.0, 1.0};
    // Goes together with scale: changing scale alone delivers the new numbers but still returns
    // ValueNotSpecified.
    bool scaleSpecified = false;
};

} // namespace Orvex

/*
 * Holds a render style whose colours, numbers and texture ids may each be left out. The fields are
 * public and are set directly by the code that builds a scene, while readers go through the
 * virtual getters. Each optional getter passes its field to the one Get template, so they share
 * the same rule for a missing value.
 */
#pragma once

#include "IRenderStyle.h"

#include <optional>

namespace Orvex {

// A render style held in memory; an empty optional is a value not specified.
class MemoryRenderStyle : public IRenderStyle {
public:
    MemoryRenderStyle() = default;
    MemoryRenderStyle(UTF8String styleId, UTF16String styleName)
        : id(std::move(styleId)), name(std::move(styleName)) {}

    UTF8String Id() const override { return id; }
    UTF16String Name() const override { return name; }
    // This getter and those after it return a status and deliver the value through the reference,
    // so callers must test the status before using what they passed in.
    IsValueSpecifiedEnum AmbientColor(Color& color) const override { return Get(ambient, color); }
    IsValueSpecifiedEnum DiffuseColor(Color& color) const override { return Get(diffuse, color); }
    IsValueSpecifiedEnum SpecularColor(Color& color) const override { return Get(specular, color); }
    IsValueSpecifiedEnum TransmissionFilter(Color& color) const override {
        return Get(transmissionFilter, color);
    }
    IsValueSpecifiedEnum Shininess(double& value) const override { return Get(shininess, value); }
    IsValueSpecifiedEnum Opacity(double& value) const override { return Get(opacity, value); }
    IsValueSpecifiedEnum AmbientTextureId(UTF8String& textureId) const override {
        return Get(ambientTextureId, textureId);
    }
    IsValueSpecifiedEnum DiffuseTextureId(UTF8String& textureId) const override {
        return Get(diffuseTextureId, textureId);
    }
    IsValueSpecifiedEnum SpecularTextureId(UTF8String& textureId) const override {
        return Get(specularTextureId, textureId);
    }

    UTF8String id;
    UTF16String name;
    std::optional<Color> ambient;
    std::optional<Color> diffuse;
    std::optional<Color> specular;
    std::optional<Color> transmissionFilter;
    // Stored as given, with no range check. An opacity of 0.0 still counts as specified, because
    // Get tests whether a value is present and not what it is.
    std::optional<double> shininess;
    std::optional<double> opacity;
    std::optional<UTF8String> ambientTextureId;
    std::optional<UTF8String> diffuseTextureId;
    std::optional<UTF8String> specularTextureId;

private:
    // T is deduced from both arguments, so the field and the caller's variable must have the same
    // type.
    template <typename T> static IsValueSpecifiedEnum Get(const std::optional<T>& stored, T& out) {
        if (!stored) {
            // out keeps the caller's value here, so a default set before the call survives.
            return ValueNotSpecified;
        }
        out = *stored;
        return ValueSpecified;
    }
};

} // namespace Orvex

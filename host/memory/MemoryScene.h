#pragma once

#include "IConsumer.h"
#include "MemoryFile.h"
#include "MemoryGeometricSet.h"
#include "MemoryMaterialTexture.h"
#include "MemoryPart.h"
#include "MemoryPolygonMesh.h"
#include "MemoryRenderStyle.h"
#include "MemoryUniverse.h"

#include <memory>
#include <vector>

namespace Orvex {

// A whole translation held in memory, and the host's side of streaming it to
// a consumer. It owns every object, so the objects live as long as the scene.
class MemoryScene {
public:
    template <typename T, typename... Args>
    static T& AddTo(std::vector<std::unique_ptr<T>>& list, Args&&... args) {
        list.push_back(std::make_unique<T>(std::forward<Args>(args)...));
        return *list.back();
    }
    MemoryMaterialTexture& AddTexture(UTF8String id, UTF16String path) {
        return AddTo(textures, std::move(id), std::move(path));
    }
    MemoryRenderStyle& AddStyle(UTF8String id, UTF16String name) {
        return AddTo(styles, std::move(id), std::move(name));
    }
    MemoryPolygonMesh& AddMesh(UTF8String id, UTF16String name) {
        auto mesh = std::make_unique<MemoryPolygonMesh>(std::move(id), std::move(name));
        MemoryPolygonMesh& added = *mesh;
        meshes.push_back(std::move(mesh));
        return added;
    }
    MemoryGeometricSet& AddGeometricSet(UTF8String id, UTF16String name) {
        return AddTo(geometricSets, std::move(id), std::move(name));
    }
    MemoryPart& AddPart(UTF8String id, UTF16String name) {
        return AddTo(parts, std::move(id), std::move(name));
    }

    // Consumes the textures, render styles, meshes and geometric sets, in
    // this order: everything that parts and files name, as a host streams it
    // in a run before them. A template, so that tests can store a scene in
    // the consumer's implementation as well as through IConsumer.
    template <typename Consumer> void Store(Consumer& consumer) const {
        for (const auto& texture : textures) {
            consumer.Consume(texture.get());
        }
        for (const auto& style : styles) {
            consumer.Consume(style.get());
        }
        for (const auto& mesh : meshes) {
            consumer.Consume(mesh.get());
        }
        for (const auto& geometricSet : geometricSets) {
            consumer.Consume(geometricSet.get());
        }
    }

    // One run: BeginProcess, then textures, render styles, meshes and
    // geometric sets before the parts and the file that name them, then
    // EndProcess. Exceptions from the consumer pass through, after EndProcess;
    // so do EndProcess's own.
    void Translate(IConsumer& consumer, const EventManager* eventManager = nullptr) const;

    MemoryUniverse universe;
    std::vector<std::unique_ptr<MemoryMaterialTexture>> textures;
    std::vector<std::unique_ptr<MemoryRenderStyle>> styles;
    // Any polygon mesh: a host may read its meshes from elsewhere in place.
    std::vector<std::unique_ptr<IPolygonMesh>> meshes;
    std::vector<std::unique_ptr<MemoryGeometricSet>> geometricSets;
    std::vector<std::unique_ptr<MemoryPart>> parts;
    // Null when the translation has no file object.
    std::unique_ptr<MemoryFile> file;
};

} // namespace Orvex

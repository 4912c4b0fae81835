#pragma once

#include "consumer/OBJConsumerImpl.h"

#include "GoldenFile.h"
#include "MemoryScene.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvex_test {

// A consumer in an open run whose output path is model.obj in a folder of the
// test's own. Tests build their objects in scene, store them in the run with
// Store(), and write OBJ files straight from a list of meshes.
class ExportTest : public ::testing::Test {
protected:
    ExportTest()
        : consumer(Orvex::UTF16String(Orvex::UTF8String(dir.File("model.obj"))), &options) {
        consumer.BeginProcess(nullptr, nullptr);
    }
    ~ExportTest() override { consumer.EndProcess(); }

    // Stores the scene's objects in the run.
    void Store() { scene.Store(consumer); }

    // Registers texture as the texture copy would, under its id.
    void Register(Orvex::MemoryMaterialTexture& texture, const char* relativePath) {
        Orvex::TextureEntry& entry = consumer.sceneCache->textureMap[texture.Id()];
        entry.texture = &texture;
        entry.relativePath = Orvex::UTF16String(Orvex::UTF8String(relativePath));
    }

    // Writes meshes, in this order, as the OBJ file name in the test's folder;
    // gives its path.
    std::string Write(const std::vector<Orvex::IPolygonMesh*>& meshes,
                      const std::string& name = "model.obj") {
        consumer.sceneCache->pendingMeshes = meshes;
        const std::string path = dir.File(name);
        consumer.WriteObjFile(Orvex::UTF8String(path.c_str()));
        consumer.sceneCache->pendingMeshes.clear();
        return path;
    }

    // Every mesh of the scene, in the order they were added.
    std::vector<Orvex::IPolygonMesh*> AllMeshes() const {
        std::vector<Orvex::IPolygonMesh*> meshes;
        for (const auto& mesh : scene.meshes) {
            meshes.push_back(mesh.get());
        }
        return meshes;
    }

    void ExpectFileMatchesGolden(const std::string& name, const std::string& suffix) {
        ExpectMatchesGolden(dir.Path() / name, GoldenPath("writer", suffix));
    }

    TempDir dir;
    Orvex::OBJConsumerOptions options;
    Orvex::MemoryScene scene;
    Orvex::OBJConsumerImpl consumer;
};

} // namespace orvex_test

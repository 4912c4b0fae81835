#pragma once

#include "GoldenFile.h"
#include "OpenRunTest.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace orvex_test {

// An open run (OpenRunTest) whose tests write OBJ files straight from a list
// of meshes.
//
// With ORVEX_TEST_WRITER_THREADS=N in the environment, the consumer writes
// with N writer threads and one-line blocks, so that even the smallest scene
// goes through the threads: CTest runs the writer's tests so once more, and
// every golden file must come out the same.
class ExportTest : public OpenRunTest {
protected:
    ExportTest() {
        if (const char* threads = std::getenv("ORVEX_TEST_WRITER_THREADS")) {
            options.SetWriterThreadCount(static_cast<unsigned>(std::strtoul(threads, nullptr, 10)));
            consumer.writerBlockLines = 1;
        }
    }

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
};

} // namespace orvex_test

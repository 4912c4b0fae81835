#pragma once

#include "GoldenFile.h"
#include "OpenRunTest.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace orvex_test {

// An open run (OpenRunTest) whose tests consume the scene as the host streams
// it and compare every file written with one golden file.
class SceneTest : public OpenRunTest {
protected:
    // Consumes the scene's objects, then its parts and its file, as the host
    // streams them.
    void Consume() {
        Store();
        for (const auto& part : scene.parts) {
            EXPECT_EQ(consumer.Consume(part.get()), Orvex::ConsumptionReleasesObject);
        }
        if (scene.file) {
            EXPECT_EQ(consumer.Consume(scene.file.get()), Orvex::ConsumptionReleasesObject);
        }
    }

    // A triangle mesh with the given id and name.
    Orvex::MemoryPolygonMesh& AddTriangle(const char* id, const wchar_t* name, double z = 0) {
        Orvex::MemoryPolygonMesh& mesh = scene.AddMesh(id, name);
        mesh.AddVertex(0, 0, z);
        mesh.AddVertex(1, 0, z);
        mesh.AddVertex(0, 1, z);
        mesh.AddFacet({0, 1, 2});
        return mesh;
    }

    // Every file in the test's folder, by name, each after a line "=== name",
    // so that one golden file shows which files were written and what they
    // hold.
    std::string OutputFiles() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
            names.push_back(entry.path().filename().u8string());
        }
        std::sort(names.begin(), names.end());
        std::string listing;
        for (const std::string& name : names) {
            listing += "=== " + name + "\n" + ReadFile(dir.Path() / std::filesystem::u8path(name));
        }
        return listing;
    }

    void ExpectOutputMatchesGolden() {
        ExpectTextMatchesGolden(OutputFiles(), GoldenPath("scene", ".txt"));
    }
};

} // namespace orvex_test
